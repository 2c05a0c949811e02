/*
 * Stores the caption, file and site name, and rebuilds the window title whenever one of them
 * changes.
 */
#include "app/WindowTitle.h"

#include "app/DocumentSiteName.h"
#include "session/Session.h"

#include <QWidget>

void WindowTitle::SetCaption(const QString& caption)
{
    caption_ = caption;
    Show();
}

void WindowTitle::SetFileName(const QString& path)
{
    fileName_ = path;
    Show();
}

void WindowTitle::SetSiteName(const QString& name)
{
    siteName_ = name;
    Show();
}

void WindowTitle::Show()
{
    // For example, caption kavro, file /d/a.kvr and site S give "kavro   /d/a.kvr — S". An empty
    // part is left out together with its separator.
    QString title = fileName_.isEmpty() ? caption_ : caption_ + QStringLiteral("   ") + fileName_;
    if (!siteName_.isEmpty()) title += QStringLiteral(" — ") + siteName_;
    window_.setWindowTitle(title);
}

void WindowTitle::FollowSiteName(const DocumentSiteName& name, const Session& session)
{
    // The connection ends with name, so this title and the session must outlive name's signals.
    QObject::connect(&name, &DocumentSiteName::Changed, &name,
                     [this, &name, &session] { SetSiteName(name.Name(session.CurrentLanguage())); });
}

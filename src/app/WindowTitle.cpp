#include "app/WindowTitle.h"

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
    QString title = fileName_.isEmpty() ? caption_ : caption_ + QStringLiteral("   ") + fileName_;
    if (!siteName_.isEmpty()) title += QStringLiteral(" — ") + siteName_;
    window_.setWindowTitle(title);
}

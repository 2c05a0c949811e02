#pragma once
// The window's title: its caption, followed by the document's file while it has one and the name
// of its site while it is known.

#include <QString>

class DocumentSiteName;
class QWidget;
class Session;

class WindowTitle {
public:
    explicit WindowTitle(QWidget& window) : window_(window) {}

    void SetCaption(const QString& caption);
    // An empty path: the document has no file.
    void SetFileName(const QString& path);
    // An empty name: the document's site is not known.
    void SetSiteName(const QString& name);
    // Names the document's site as `name` learns it, in the session's language of the moment.
    void FollowSiteName(const DocumentSiteName& name, const Session& session);

private:
    void Show();

    QWidget& window_;
    QString caption_;
    QString fileName_;
    QString siteName_;
};

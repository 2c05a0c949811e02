#pragma once
// The window's title: its caption, followed by the document's file while it has one and the name
// of its site while it is known.

#include <QString>

class QWidget;

class WindowTitle {
public:
    explicit WindowTitle(QWidget& window) : window_(window) {}

    void SetCaption(const QString& caption);
    // An empty path: the document has no file.
    void SetFileName(const QString& path);
    // An empty name: the document's site is not known.
    void SetSiteName(const QString& name);

private:
    void Show();

    QWidget& window_;
    QString caption_;
    QString fileName_;
    QString siteName_;
};

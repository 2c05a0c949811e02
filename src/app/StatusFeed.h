#pragma once
// Keeps the status line's facts current: the reader state, the place the next captured key takes
// and the modified mark. The receiver changes with the focus (InputTarget), the selection and the
// reader buttons, so each of them refreshes the line. The mark shows the modified state the session
// announced, once an edit has become a step: a command in progress (New, Open) that passes through
// a changed record on its way to a saved one never shows it.

#include <QObject>

class PageLookup;
class Session;
class StatusLine;

class StatusFeed : public QObject {
public:
    StatusFeed(Session& session, const PageLookup& pages, StatusLine& line);

    void Refresh();

private:
    Session& session_;
    const PageLookup& pages_;
    StatusLine& line_;
    bool modified_;
};

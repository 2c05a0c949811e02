#pragma once
// The two key readers in the Commands menu, with their shortcuts shown there: each item is the
// twin of its toggle button on the tool bar. Choosing it clicks the button (so it starts or stops
// the reader exactly as the button does), it shows a check mark while the button is down, and it
// is enabled exactly while the button is.

#include <QHash>
#include <QObject>

class QAbstractButton;
class QAction;
class QMenu;

class ReaderMenuItems : public QObject {
    Q_OBJECT
public:
    // Appends the items MCmd_ReadTM and MCmd_ReadRfid to `commands`.
    ReaderMenuItems(QMenu& commands, QAbstractButton& touchMemory, QAbstractButton& rfid);

    // Each item takes the caption of its button, after the buttons' captions changed language.
    void TakeButtonCaptions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddItem(QMenu& commands, const char* name, QKeyCombination shortcut, QAbstractButton& button);

    QHash<QObject*, QAction*> items_; // by the button whose twin they are
};

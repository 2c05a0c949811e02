#pragma once
// The versions of a text changed apart in two places (an entry's note, a site's details), each
// with who made it and when; the user picks one to keep. Hidden while there is one version only.

#include "model/Language.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

class VersionChoice : public QWidget {
    Q_OBJECT
public:
    struct Version {
        QString text;
        QDateTime time;
        QString technician;
        QString login;
    };

    // `name` names the list; its button is `name` + "Keep".
    VersionChoice(const char* name, const Bilingual& heading, const Bilingual& keepCaption, Language language,
                  QWidget* parent);

    // Shows the versions, newest first, the newest picked; hides itself when there are fewer than two.
    void Show(const QList<Version>& versions);

signals:
    // The user keeps version `index` of those shown.
    void keep(int index);

private:
    Language language_;
    QLabel* heading_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* keepButton_ = nullptr;
};

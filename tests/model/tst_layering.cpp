// The layers include only downwards. The core folders build without widgets, so the command-line
// tool and the simulator never pull the window in; the session sits under the window's parts and
// builds without widgets too; the pages, editing rules and programmer mode take the session, never
// the window's top layer.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

class LayeringTest : public QObject {
    Q_OBJECT
private slots:
    void foldersIncludeNothingOfTheLayersAbove_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("layersAbove");
        QTest::addColumn<bool>("withoutWidgets");
        const QStringList core{"model", "codecs", "programmer", "documents"};
        const QStringList windowParts{"views", "editing", "dumps"};
        QTest::newRow("core") << core << QStringList{"session", "app", "views", "editing", "dumps"} << true;
        QTest::newRow("session") << QStringList{"session"} << QStringList{"app", "views", "editing", "dumps"} << true;
        QTest::newRow("pages, editing rules, programmer mode") << windowParts << QStringList{"app"} << false;
    }

    void foldersIncludeNothingOfTheLayersAbove()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, layersAbove);
        QFETCH(bool, withoutWidgets);
        // An include of a header of a layer above; without widgets also of QtWidgets or a widget class.
        QString forbiddenHeader = QStringLiteral("(") + layersAbove.join(QLatin1Char('|')) + QStringLiteral(")/");
        if (withoutWidgets) {
            forbiddenHeader += QStringLiteral("|QtWidgets|Q(Widget|Dialog|MessageBox|FileDialog|Application|"
                                              "MainWindow|TableWidget|LineEdit|CheckBox|SpinBox|Label|ComboBox)\\b");
        }
        const QRegularExpression forbidden(QStringLiteral("^\\s*#\\s*include\\s*[<\"](") + forbiddenHeader +
                                               QStringLiteral(")"),
                                           QRegularExpression::MultilineOption);
        QStringList offenders;
        for (const QString& folder : folders) {
            QDirIterator files(QStringLiteral(KAVRO_SOURCE_DIR "/src/") + folder,
                               {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                               QDirIterator::Subdirectories);
            int filesRead = 0;
            while (files.hasNext()) {
                QFile file(files.next());
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
                ++filesRead;
                const QRegularExpressionMatch match = forbidden.match(QString::fromUtf8(file.readAll()));
                if (match.hasMatch()) offenders << file.fileName() + QStringLiteral(": ") + match.captured(0).trimmed();
            }
            QVERIFY2(filesRead > 0, qPrintable(folder + QStringLiteral(": no source files")));
        }
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(QLatin1Char('\n'))));
    }
};

QTEST_APPLESS_MAIN(LayeringTest)
#include "tst_layering.moc"

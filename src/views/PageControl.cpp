/*
 * A tab widget the program alone drives: its tabs shrink to one pixel, neither it nor its tab bar
 * takes focus, and key presses that reach it are ignored. Pages' controls are looked up by object
 * name across all pages. ApplyHints sets the password field tooltips and lets every configuration
 * box set its own hint in the given language.
 */
#include "views/PageControl.h"

#include "views/ConfigCheckBox.h"

#include <QKeyEvent>
#include <QTabBar>

namespace {

struct PasswordHint {
    const char* field;
    Bilingual hint;
};

constexpr Bilingual ServicePasswordHint{"Изменение пароля входа в режим сервисных установок",
                                        "Change service password"};
constexpr Bilingual SystemPasswordHint{"Изменение пароля входа в режим системных установок", "Change system password"};
// Three fields share the service password hint and MaskEdit9 gets the system one. A name no page
// has is skipped when the hints are applied.
constexpr PasswordHint PasswordHints[] = {
    {"MaskEdit1", ServicePasswordHint},
    {"MaskEdit8", ServicePasswordHint},
    {"MaskEdit14", ServicePasswordHint},
    {"MaskEdit9", SystemPasswordHint},
};

} // namespace

PageControl::PageControl(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PageControl1"));
    // The control and its tab bar both refuse focus, so Tab never stops on a tab.
    setFocusPolicy(Qt::NoFocus);
    tabBar()->setFocusPolicy(Qt::NoFocus);
    tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { width: 1px; height: 1px; padding: 0; margin: 0; border: none; }"));
}

// Keys a page's controls leave unused come up here; none of them switches the page.
void PageControl::keyPressEvent(QKeyEvent* event) { event->ignore(); }

// findChild searches every descendant and returns the first match; nullptr when there is none.
QWidget* PageControl::ControlNamed(const char* name) const { return findChild<QWidget*>(QString::fromLatin1(name)); }

void PageControl::ApplyHints(Language language)
{
    for (const PasswordHint& row : PasswordHints)
        if (auto* field = findChild<QWidget*>(QString::fromLatin1(row.field))) field->setToolTip(row.hint.in(language));
    // Each configuration box on any page writes its own hint.
    for (ConfigCheckBox* box : findChildren<ConfigCheckBox*>()) box->ApplyHint(language);
}

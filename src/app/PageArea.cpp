/*
 * Stacks a hidden progress bar, the page control and the start hint vertically. The control and
 * the hint share the stretch equally, and the window reaches both through the getters.
 */
#include "app/PageArea.h"

#include "app/StartHint.h"
#include "views/PageControl.h"

#include <QProgressBar>
#include <QVBoxLayout>

PageArea::PageArea(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* CGauge1 = new QProgressBar(this);
    CGauge1->setObjectName(QStringLiteral("CGauge1"));
    CGauge1->hide();
    layout->addWidget(CGauge1);
    pages_ = new PageControl(this);
    layout->addWidget(pages_, 1);
    hint_ = new StartHint(*pages_, this);
    layout->addWidget(hint_, 1);
}

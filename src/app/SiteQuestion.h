#pragma once
// The window's question of a chip read's site: one dialog with the proposal first (its reason
// beside it), the other matches, the site of the document open before the read and every other
// site in a list the address box searches (completing existing addresses); an address no site has
// makes a new one. Enter names the selected site, Escape skips; either way the keyboard goes back to
// the window.

#include "app/SitePrompt.h"

class QWidget;

class SiteQuestion : public SitePrompt {
public:
    explicit SiteQuestion(QWidget* parent) : parent_(parent) {}
    SiteAnswer ask(const SiteProposal& proposal, Language language) override;

private:
    QWidget* parent_;
};

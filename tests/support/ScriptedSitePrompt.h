#pragma once
// The question of a chip read's site for tests: answers come from a script in order, every
// proposal asked is recorded, and a question the script did not expect fails the test.

#include "app/SitePrompt.h"

#include <QTest>

#include <deque>

class ScriptedSitePrompt : public SitePrompt {
public:
    // The technician confirms what is proposed.
    ScriptedSitePrompt& confirm()
    {
        answers_.push_back(std::nullopt);
        return *this;
    }
    ScriptedSitePrompt& answer(SiteAnswer answer)
    {
        answers_.push_back(std::move(answer));
        return *this;
    }

    SiteAnswer ask(const SiteProposal& proposal, Language) override
    {
        asked.append(proposal);
        if (answers_.empty()) {
            QTest::qFail("unexpected question of the chip's site", __FILE__, __LINE__);
            return {};
        }
        const std::optional<SiteAnswer> next = answers_.front();
        answers_.pop_front();
        if (next) return *next;
        const auto proposed = proposal.proposed();
        return {proposed ? proposed->site : QString()};
    }
    bool allAnswersUsed() const { return answers_.empty(); }

    QList<SiteProposal> asked;

private:
    std::deque<std::optional<SiteAnswer>> answers_;
};

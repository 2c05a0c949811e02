#include "archive/RareTrigrams.h"

#include <algorithm>

namespace {

constexpr int PartLength = 3;
constexpr int MostParts = 4;

} // namespace

RareTrigrams::RareTrigrams(const QString& text)
{
    // In characters, not UTF-16 units: the index counts a character outside the BMP as one.
    const QList<uint> characters = text.toUcs4();
    for (qsizetype at = 0; at + PartLength <= characters.size(); ++at) {
        const QString part = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.data() + at), PartLength);
        parts_.append({part.toCaseFolded(), part, int(at), 0});
    }
}

void RareTrigrams::count(const QString& note)
{
    const QString folded = note.toCaseFolded();
    for (Part& part : parts_)
        if (folded.contains(part.folded)) ++part.held;
    ++sampled_;
}

QStringList RareTrigrams::rarest() const
{
    QList<Part> byRarity = parts_;
    std::stable_sort(byRarity.begin(), byRarity.end(), [](const Part& a, const Part& b) { return a.held < b.held; });
    // A part most notes hold narrows the search too little to be worth its long list.
    const auto common =
        std::find_if(byRarity.begin(), byRarity.end(), [this](const Part& part) { return 2 * part.held > sampled_; });
    byRarity.erase(common == byRarity.begin() && !byRarity.isEmpty() ? common + 1 : common, byRarity.end());
    // Parts apart from each other first, as they tell most about a note together; then the rarest
    // of the others.
    QList<Part> chosen;
    for (const Part& part : byRarity) {
        const bool overlaps = std::any_of(chosen.begin(), chosen.end(),
                                          [&part](const Part& c) { return std::abs(c.at - part.at) < PartLength; });
        if (!overlaps && chosen.size() < MostParts) chosen.append(part);
    }
    for (const Part& part : byRarity) {
        const bool taken =
            std::any_of(chosen.begin(), chosen.end(), [&part](const Part& c) { return c.at == part.at; });
        if (!taken && chosen.size() < MostParts) chosen.append(part);
    }
    QStringList texts;
    for (const Part& part : chosen) texts << part.text;
    return texts;
}

#pragma once
// Which parts of a searched text a trigram index is asked for. Given a long text, the index reads
// the entry list of each of its three-character parts, and in notes such as "д. 5, подъезд 3" most
// parts are held by nearly every entry, so the search reads the archive several times over. The
// parts the newest notes hold least, taken where they do not overlap, find almost only the entries
// wanted, from short lists; the whole text is then checked in each row the index gives.

#include <QList>
#include <QString>
#include <QStringList>

class RareTrigrams {
public:
    // The parts of `text` (three characters each) to be counted in a sample of notes.
    explicit RareTrigrams(const QString& text);

    // Counts the parts one sampled note holds, letter case ignored.
    void count(const QString& note);
    // Up to four of the parts the sample holds least, those that do not overlap in the text first;
    // a part held by more than half the sample only when it is the rarest. Empty for a text
    // shorter than three.
    QStringList rarest() const;

private:
    struct Part {
        QString folded; // as case folding writes it, for counting
        QString text;   // as the user wrote it, for the index
        int at = 0;     // its first character's place in the text
        int held = 0;   // sampled notes holding it
    };
    QList<Part> parts_;
    int sampled_ = 0;
};

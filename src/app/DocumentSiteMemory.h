#pragma once
// The document's site kept with the files it is saved as, and found again for a file opened. The
// archive is asked beside the window's thread and never waited for: the site of a file opened
// arrives with the archive's answer, which is dropped when the document was replaced meanwhile. An
// archive that cannot be used changes nothing: files open and save as they do without one.

#include <QObject>
#include <QString>

class Session;

class DocumentSiteMemory : public QObject {
public:
    explicit DocumentSiteMemory(Session& session);

    // The document was written to `path`: while it has a site, the archive notes the file's bytes
    // with it.
    void Saved(const QString& path);
    // The document is the file at `path`, just opened: it takes the site that file was saved with.
    void Opened(const QString& path);

private:
    Session& session_;
    // Counts the documents the window has had: a site found for an earlier one is not taken.
    quint64 document_ = 0;
};

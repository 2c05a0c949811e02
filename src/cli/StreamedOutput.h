#pragma once
// Rows written to standard output as they come: the first at once, the rest through the stream's
// buffer, so a listing of a million rows starts at once and holds one row in memory. A JSON array
// is written element by element, laid out as QJsonDocument lays out the whole array.

#include <QJsonObject>
#include <QTextStream>

class StreamedOutput {
public:
    StreamedOutput();
    ~StreamedOutput();
    StreamedOutput(const StreamedOutput&) = delete;
    StreamedOutput& operator=(const StreamedOutput&) = delete;

    QTextStream& line() { return out_; }
    // After each row: the first row is flushed so that a reader sees it without waiting.
    void rowDone();

    // One element of the array; the array's opening bracket comes with the first.
    void element(const QJsonObject& object);
    // Closes the array, an empty one when no element came.
    void endArray();

private:
    QTextStream out_;
    qint64 rows_ = 0;
};

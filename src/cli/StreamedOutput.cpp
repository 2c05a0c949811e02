#include "cli/StreamedOutput.h"

#include <QJsonDocument>

#include <cstdio>

StreamedOutput::StreamedOutput() : out_(stdout) {}

StreamedOutput::~StreamedOutput() { out_.flush(); }

void StreamedOutput::rowDone()
{
    if (++rows_ == 1) out_.flush();
}

void StreamedOutput::element(const QJsonObject& object)
{
    out_ << (rows_ == 0 ? "[\n" : ",\n");
    // An element of an indented array: each of its lines one level further in. Line breaks
    // inside texts are escaped in JSON, so every line break here is the layout's.
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) end = text.size();
        if (start > 0) out_ << '\n';
        out_ << "    " << QString::fromUtf8(text.constData() + start, end - start);
        start = end + 1;
    }
    rowDone();
}

void StreamedOutput::endArray() { out_ << (rows_ == 0 ? "[\n]\n" : "\n]\n"); }

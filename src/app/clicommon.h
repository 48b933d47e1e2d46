#pragma once
// What the command-line modes share: their output lines, the --year and
// --help options and the first steps of reading the arguments.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace clicommon {

// One line to a standard stream in UTF-8 (a message's line breaks as the
// console writes them), flushed. Control characters other than line feeds
// and tabs (what a file may have brought into a name) are written escaped,
// never sent to the terminal.
void writeLine(std::FILE* to, const QString& text);

QCommandLineOption yearOption();
// --respondent of one saved respondent (batch mode has its own, which
// also takes all).
QCommandLineOption respondentOption();
QCommandLineOption helpOption();

// The refusal of the arguments and the help, on standard error.
void writeUsage(const QCommandLineParser& parser, const QString& error);

enum class Parsed { Go, HelpShown, Refused };
// Reads the arguments: an unknown option or a stray argument is refused
// with the usage written; --help writes the help to standard output.
Parsed parse(QCommandLineParser& parser, const QStringList& arguments, const QCommandLineOption& help);

}  // namespace clicommon

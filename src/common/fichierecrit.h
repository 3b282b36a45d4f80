#pragma once

#include <QString>

// A file the user asks the program to write (an export, a PDF).
namespace FichierEcrit {

// A title made a file's name: each character that a file name may not hold
// where users share their files (/ \ : * ? " < > | and control characters)
// becomes '_', and the blanks and dots at its ends go.
QString nomDepuisTitre(const QString& titre);

// Whether the file may be written: yes when it does not exist yet,
// otherwise the user's answer to a question (titled `titre`) asking whether
// to replace it.
bool remplacementAccepte(const QString& fichier, const QString& titre);

} // namespace FichierEcrit

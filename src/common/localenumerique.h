#pragma once

// The C library's number notation, kept at "C" for the whole process.
//
// Creating the application object sets every category of the C library's
// locale from the user's environment (setlocale(LC_ALL, "")). Under a
// French locale printf would then write "1069,19" where a file meant for
// other programs needs "1069.19": spreadsheet XML written by the xlsx
// library, numbers read back by strtod. Numbers meant for people are
// formatted through QLocale and the session, which never depend on it.
// Every main calls this right after creating its application object.
namespace LocaleNumerique {

void garderNotationC();

} // namespace LocaleNumerique

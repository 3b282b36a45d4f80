#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>

// Text comparison the way French users sort and search: "Émery" files
// under E, "de Villiers" under D, "ANDRÉ" is found by "andre".
namespace ComparaisonFrancaise {

// Order of two UTF-8 texts: by their letters, case and accents ignored;
// texts with the same letters are then ordered by their accents (an
// unaccented letter first). Texts differing only by case are equal.
int comparer(QByteArrayView a, QByteArrayView b);

// SQL LIKE with % and _ (and an optional escape character), case and
// accents ignored.
bool ressemble(QByteArrayView motif, QByteArrayView texte, char32_t echappement = 0);

// Installs both on an open SQLite connection: the collation NOCASE (which
// every text column of the schema declares) and the LIKE operator. The
// stock NOCASE and LIKE of other SQLite tools stay usable on the same file:
// they only know the unaccented letters. Returns false when the connection
// is not an SQLite one.
bool installer(const QSqlDatabase& db);

} // namespace ComparaisonFrancaise

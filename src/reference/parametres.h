#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// The single-row settings tables (Constantes, Systeme, Declaration_fiscale)
// as the settings windows and the command line edit them: each value is
// read from what the user typed, checked, and only then written.
namespace Parametres {

enum class Nature {
    Texte,   // at most 255 characters; an empty text is stored as Null
    Nombre,  // a number that cannot be negative (prices, amounts, taxes)
    Entier,  // a whole number from 0 to the column's largest
    Annee,   // a year from 1900 to 9999
    Booleen, // a switch
    Choix,   // one of `choix`
    Date,    // a day, dd/MM/yyyy
};

struct Parametre {
    QString table;
    QString colonne;
    QString libelle; // the caption that names it in messages
    Nature nature = Nature::Texte;
    int maximum = 0;   // Entier: the column's largest value
    QStringList choix; // Choix: the values admitted
};

// The parameter of that column in `liste` (case and accents as the table
// spells them, case ignored), or nullptr.
const Parametre* trouver(const QList<Parametre>& liste, const QString& colonne);

// A value as the user gave it (a text, or a bool for a switch) in the form
// its column stores; LogeraError naming the parameter's caption otherwise.
QVariant convertir(const Parametre& p, const QVariant& saisie);

// The stored values of the parameters, keyed by column.
QHash<QString, QVariant> lire(const QSqlDatabase& db, const QList<Parametre>& liste);

// Converts every value of `saisies` (keyed by column) first — the first
// refusal throws with nothing written — then updates the rows, one
// statement per table, with every value bound. Runs inside the caller's
// transaction.
void ecrire(const QSqlDatabase& db, const QList<Parametre>& liste,
            const QHash<QString, QVariant>& saisies);

// The values of `saisies` that differ from `lues` (what a window showed when
// it read them): only what the user changed is written, so that a value
// shown rounded keeps its stored precision when left alone.
QHash<QString, QVariant> changements(const QHash<QString, QVariant>& saisies,
                                     const QHash<QString, QVariant>& lues);

} // namespace Parametres

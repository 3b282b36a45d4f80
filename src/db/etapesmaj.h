#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The steps that bring a database of an earlier schema version to the next
// one, as data: one per version from 1.5 to 10.2.0, in order.
namespace MajDb {

// A value written into a column of every row, or only where it is Null;
// `valeur` is an expression of the program's SQL, evaluated on each row.
struct Remplissage {
    QString table;
    QString colonne;
    QString valeur;
    bool siVide = false;
};

// The work of a step that is not a statement nor a fill.
enum class Particularite {
    Aucune,
    Bareme,            // the one row of the new scale table
    GradesOrphelins,   // persons whose grade no longer exists get the first one
    DatesLimites,      // each rent invoice's deadline: its date plus 30 days
    AdressesFactures,  // each rent invoice's address from its establishment
    ColonnesManquantes // Rattachement and Date_derogation added when missing
};

struct Etape {
    double seuil;    // the step runs below it, and writes it as the version
    QString libelle; // the version as the user reads it
    QString tag;     // suffix of the copy made before the step
    QStringList instructions;
    // Fills beyond the values the schema gives the columns the step adds.
    QList<Remplissage> remplissages;
    QStringList instructionsFinales; // after the fills (columns dropped)
    Particularite particularite = Particularite::Aucune;
    bool recalcul = false; // every staff record computed again afterwards
};

const QList<Etape>& etapes();

// What the splash window says while the step runs.
QString texteEcran(const Etape& etape);

} // namespace MajDb

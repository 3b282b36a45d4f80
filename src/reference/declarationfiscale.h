#pragma once

#include "benefits/recalcul.h"
#include "reference/parametres.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The parameters of the benefit in kind for housing: the three amounts of
// the former evaluation (in Constantes) and the scale of the new one by
// salary bracket and number of rooms (the row of Declaration_fiscale).
namespace DeclarationFiscale {

// The eighteen entry boxes: control name and the parameter it edits.
struct Champ {
    QString controle;
    Parametres::Parametre parametre;
};
// Ancien_forfait, Text17, Text18, then Text1 to Text8 (one room, brackets 1
// to 8) and Text9 to Text16 (per room, brackets 1 to 8).
const QList<Champ>& champs();

// The captions of the eight salary brackets.
const QStringList& tranches();

QHash<QString, QVariant> lire(const QSqlDatabase& db);

// Writes the typed values (keyed by column) inside the caller's
// transaction; a refused value throws LogeraError naming its box, with
// nothing written.
void ecrire(const QSqlDatabase& db, const QHash<QString, QVariant>& saisies);

// Saves the typed values and recalculates every person in
// the same transaction; a refused value throws LogeraError naming its box,
// a recalculation that stops on a person is reported in the result: in
// both cases nothing is written.
Declarations::BilanTraitement enregistrer(const QSqlDatabase& db,
                                          const QHash<QString, QVariant>& saisies,
                                          const Declarations::Progression& progression = {});

} // namespace DeclarationFiscale

#pragma once

#include "benefits/recalcul.h"
#include "reference/parametres.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The program-wide settings: the row of Constantes (prices, switches and
// wordings read by the benefit engine, the staff record and invoicing)
// and the currency display switch of Systeme.
namespace GestionConstantes {

// Every column that may be changed, with the caption that names it.
const QList<Parametres::Parametre>& parametres();

// What an emptied entry box gets back when it is left.
enum class Vide { Rien, Zero, ZeroMonnaie3 };

// The entry boxes of the settings window, by index: frame, caption,
// column, what the box gets when emptied, and whether it shows its amount
// with three decimals and the currency.
struct Boite {
    int indice;
    QString cadre;
    QString libelle;
    QString colonne;
    Vide vide;
    bool monnaie3;
};
const QList<Boite>& boites();
QString valeurSiVide(const Boite& boite);

// The heating price is a yearly amount per radiator or a price per cubic
// metre, as the switch `Chauffage_radiateur` says.
QString libelleTarifChauffage(bool cubage);

// The switches: control, frame, caption, column.
struct Case {
    QString controle;
    QString cadre;
    QString libelle;
    QString colonne;
};
const QList<Case>& cases();

QHash<QString, QVariant> lire(const QSqlDatabase& db);

// Writes the given values (keyed by column: typed texts, or bools for the
// switches) and copies the global unit prices to every housed person when
// `nrj_commune` is (now) set, inside the caller's transaction. A refused
// value throws LogeraError naming its caption, with nothing written.
void ecrire(const QSqlDatabase& db, const QHash<QString, QVariant>& saisies);

// The same followed by the recalculation of every person, in one
// transaction; a recalculation that stops on a person is reported in the
// result, and nothing is written.
Declarations::BilanTraitement enregistrer(const QSqlDatabase& db,
                                          const QHash<QString, QVariant>& saisies,
                                          const Declarations::Progression& progression = {});

} // namespace GestionConstantes

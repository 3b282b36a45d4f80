#pragma once

#include "benefits/calculavantages.h"
#include "common/logeraerror.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// One housed person as the staff record edits it: the Personnel row and
// the person's meter readings (the Consommations row).
struct Releves {
    double edfAncien = 0, edfNouvel = 0;
    double edfHcAncien = 0, edfHcNouvel = 0;
    double gazAncien = 0, gazNouvel = 0;
    double eau1Ancien = 0, eau1Nouvel = 0;
    double eau2Ancien = 0, eau2Nouvel = 0;
};

struct FichePersonne {
    std::optional<qint64> code; // none until the person is stored

    QString civilite, nom, prenom, insee;
    std::optional<qint64> etablissement, grade;
    QString rattachement;
    QVariant abattement;
    QString numeroAppartement;
    QVariant surface;
    std::optional<int> nombrePiece;
    QString secondLocataire;
    QString adresse, complement, codePostal, ville;
    QDate debut, fin;
    QDate dateEntree, dateDerogation; // invalid: none
    int codeChauffage = 0;            // 1 collective, 2 individual, 0 none chosen
    QVariant radiateur, loyer, charge, garage, icc, iccPrecedent;
    bool soumisTeom = false;
    QString commentaire;

    QVariant valeurLocative;
    int trancheSalaire = 1;
    QVariant salaire;
    int typeCalcul = 0;

    QVariant autresPrestations;
    QVariant prixEdf, prixEdfHc, prixGaz, prixEau, prixEau2;
    Releves releves;

    // The engine's columns as last stored (read-only for the window).
    double attribut = 0, vlbProrata = 0, chauffageProrata = 0, forfaitProrata = 0;
    float redevance = 0;
};

// A save refused because values the user changed were also changed in the
// database since the record was read.
class ModificationConcurrente : public LogeraError {
public:
    ModificationConcurrente(QStringList champs, FichePersonne reprise, FichePersonne enregistree)
        : LogeraError(NumeroErreur::Generique, QStringLiteral("Modifié par ailleurs : ") +
                                                   champs.join(QStringLiteral(", "))),
          champs(std::move(champs)), reprise(std::move(reprise)),
          enregistree(std::move(enregistree)) {}

    QStringList champs;        // their captions
    FichePersonne reprise;     // the stored row with the user's other changes
    FichePersonne enregistree; // the stored row
};

namespace FichesPersonnel {

// A person as a creation starts: the whole working year, title "M.",
// collective heating, today for the two other dates.
FichePersonne nouvelle(int annee);

FichePersonne charger(const QSqlDatabase& db, qint64 code);

// Runs the benefit engine on the record's values and stores the Personnel
// and Consommations rows together, in one transaction. A new person gets
// the global unit prices and its meter row; its code is set in `fiche`.
//
// For a stored person, `origine` is the record as the window read it: only
// the values the user changed since are written, over the row as it is
// now, so that what another window or command wrote meanwhile stays. A
// value changed both here and elsewhere throws ModificationConcurrente with
// nothing written, unless `remplacer` (then the user's value is written).
// On success `fiche` is the record as stored.
//
// Throws LogeraError with nothing written when a value is missing or wrong
// (every such value named in one message).
void enregistrer(const QSqlDatabase& db, FichePersonne& fiche, const FichePersonne& origine,
                 bool remplacer = false);

// The captions of the values that differ between two states of a record
// (what the user changed since `origine`).
QStringList champsModifies(const FichePersonne& fiche, const FichePersonne& origine);

int nombrePersonnes(const QSqlDatabase& db);

// Why the person cannot be deleted (invoices of any family still name
// him, and no invoice may lose its person); empty when he can.
QString refusSuppression(const QSqlDatabase& db, qint64 code);

// Deletes a person and the meter row; refused (LogeraError) for the reason
// above.
void supprimer(const QSqlDatabase& db, qint64 code);

} // namespace FichesPersonnel

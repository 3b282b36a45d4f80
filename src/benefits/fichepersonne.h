#pragma once

#include "benefits/calculavantages.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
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

namespace FichesPersonnel {

// A person as a creation starts: the whole working year, title "M.",
// collective heating, today for the two other dates.
FichePersonne nouvelle(int annee);

FichePersonne charger(const QSqlDatabase& db, qint64 code);

// Runs the benefit engine on the record's values and stores the Personnel
// and Consommations rows together, in one transaction. A new person gets
// the global unit prices and its meter row; its code is set in `fiche`.
// The rental value given is the one the window shows. Throws LogeraError
// with nothing written when a needed value is missing.
void enregistrer(const QSqlDatabase& db, FichePersonne& fiche);

int nombrePersonnes(const QSqlDatabase& db);

// Deletes a person and the meter row. Refused (LogeraError) while invoices
// of the person exist, so that no invoice loses its person.
void supprimer(const QSqlDatabase& db, qint64 code);

} // namespace FichesPersonnel

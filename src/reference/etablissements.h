#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

// The establishments that lodge staff: their identification, addresses,
// bank details, signatories and heating, edited one at a time in the
// detail form and listed in a grid.
namespace Etablissements {

// The code the list hands to the detail form to have a new establishment
// created.
constexpr int Nouveau = 9999;

// The longest text a box of the detail form takes.
constexpr int LongueurMaximum = 50;

// Heating kinds stored in `Code chauffage`.
enum class Chauffage { Collectif = 1, Individuel = 2 };

// One text box of the detail form: its frame, its caption and the column
// it edits. `precision` tells it apart from a box of the same name (two
// boxes under one caption, the postal and the dwellings' address).
struct Champ {
    QString cadre;
    QString libelle;
    QString colonne;
    QString precision;
};
const QList<Champ>& champs();

// How messages name a box: its caption without the colon, then its
// precision if any ("Code postal - Ville (ville)").
QString designation(const Champ& champ);

// One establishment as the detail form shows it.
struct Fiche {
    std::optional<int> code;        // none before the first save
    QHash<QString, QString> textes; // by column; a missing column reads as ""
    // The heating chosen; none when the column holds neither kind (saving
    // then leaves the column as it is).
    std::optional<Chauffage> chauffage;

    bool operator==(const Fiche&) const = default;
};

// The establishment of that code; LogeraError when there is none.
Fiche lire(const QSqlDatabase& db, int code);

// Writes the establishment, a new row when it has no code yet; returns its
// code. A text longer than LongueurMaximum is refused (LogeraError naming
// its box) before anything is written; so is a code that no longer exists.
int enregistrer(const QSqlDatabase& db, const Fiche& fiche);

// Deletes the establishment together with its general meter readings, in
// one transaction. Refused (LogeraError saying how many) while persons are
// attached to it: they would point at nothing.
void supprimer(const QSqlDatabase& db, int code);

// Every establishment's code and name, by name: what a list to choose one
// from shows.
struct Designation {
    int code;
    QString libelle;
};
QList<Designation> designations(const QSqlDatabase& db);

// The list's columns, in order, with their headings.
struct ColonneListe {
    QString colonne;
    QString entete;
};
const QList<ColonneListe>& colonnesListe();

// Every establishment with the list's columns, by code, ready for a grid
// model (not forward-only). LogeraError when the read fails.
QSqlQuery liste(const QSqlDatabase& db);

} // namespace Etablissements

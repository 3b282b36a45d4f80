#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// The weighted pupil headcount of an establishment and the housing
// concessions it opens under the two articles, stored on its row of
// Etablissement.
namespace EffectifPondere {

// The pupil numbers by category.
struct Effectifs {
    int total = 0;
    int interne = 0;
    int interneAutre = 0;
    int demi = 0;
    int demiAutre = 0;
    int industriel = 0;
    int agricole = 0;
    int special = 0;
};

struct Resultat {
    int effectifPondere = 0;
    int droit3 = 0; // concessions under article 3
    int droit4 = 0; // concessions under article 4

    bool operator==(const Resultat&) const = default;
};

// One category: where it sits in Effectifs, its column of Etablissement and
// the caption that names it in messages.
struct Categorie {
    int Effectifs::*nombre;
    QString colonne;
    QString libelle;
};
const QList<Categorie>& categories();

// The columns are 16-bit integers: no count or result goes beyond this.
constexpr int EffectifMaximum = 32767;

// Boarders count four times, every other pupil twice (once in the total,
// once in their category); article 3 grows with the weighted headcount by
// brackets, article 4 counts one plus one for half-boarders and one for
// boarders.
Resultat calculer(const Effectifs& effectifs);

// A count typed as text: a whole number from 0 to EffectifMaximum, or
// LogeraError naming the category.
int lireEffectif(const QString& texte, const Categorie& categorie);

// Throws LogeraError naming the first category outside 0 to
// EffectifMaximum.
void verifier(const Effectifs& effectifs);

// The counts stored on an establishment (an empty one reads as 0); throws
// LogeraError when no establishment has this code.
Effectifs lire(const QSqlDatabase& db, int etablissement);

// In one transaction: reads the establishment's counts, lets `saisie`
// change them, checks them, computes, and stores the counts with the three
// results. A refusal (unknown establishment, a count or the weighted
// headcount outside its column) throws LogeraError and writes nothing.
Resultat enregistrer(const QSqlDatabase& db, int etablissement,
                     const std::function<void(Effectifs&)>& saisie);

} // namespace EffectifPondere

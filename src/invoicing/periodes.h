#pragma once

#include <QDate>
#include <QString>

// The billing periods of the working year: 12 months, 6 bimesters or 4
// quarters, identified by their index in the year (the invoice column
// `Mois`). Index 0 ("Tous", the whole year) is never a billing period.
namespace Facturation {

enum class Intervalle { Mensuel, Bimestriel, Trimestriel };

// The interval stored in `Constantes`.`Intervalle_facturation`: "Mensuel",
// "Bimestriel", and quarterly for any other value.
Intervalle intervalle(const QString& texte);

int nombrePeriodes(Intervalle intervalle);

struct Periode {
    QDate debut;
    QDate fin;
    // Days of the period, both ends included.
    int jours() const { return static_cast<int>(debut.daysTo(fin)) + 1; }
};

// Throws LogeraError for an index outside 1 … nombrePeriodes or the year 0.
Periode periode(Intervalle intervalle, int annee, int indice);

// The label the windows show: "Janvier" … "Décembre" ("Aout" without
// circumflex), "Janvier-Février" … "Novembre-Décembre", "1er trimestre" …
// "4eme trimestre". Throws LogeraError for an index out of range.
QString libellePeriode(Intervalle intervalle, int indice);

} // namespace Facturation

/*
 * Reads and writes settings spread over several tables that each hold a single row, guided by a
 * list of Parametre giving the table, column, kind and limits. lire gathers the stored values by
 * column name; changements keeps the entries that differ from them; ecrire finds the parameter
 * behind each name, converts its value with convertir and sends one UPDATE per table. All
 * conversions finish before the first UPDATE, so a refused value leaves the tables untouched.
 */
#include "parametres.h"

#include "common/annees.h"
#include "common/logeraerror.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "reference/saisie.h"

#include <QDate>
#include <QMap>
#include <QSet>

namespace Parametres {

namespace {

constexpr int LongueurTexte = 255;

[[noreturn]] void refuser(const Parametre& p, const QString& motif) {
    throw LogeraError(NumeroErreur::SaisieInvalide,
                      QStringLiteral("%1 : %2").arg(p.libelle, motif));
}

bool booleen(const Parametre& p, const QVariant& saisie) {
    // A real boolean must be taken before the text comparison: as text it would read "true" or
    // "false", which the accepted words below do not include.
    if (saisie.typeId() == QMetaType::Bool)
        return saisie.toBool();
    // Case and outer spaces do not matter, so " Oui " is true. Both 1 and -1 count as true, 0 as
    // false; an empty text is refused.
    const QString t = saisie.toString().trimmed().toLower();
    if (t == QLatin1String("oui") || t == QLatin1String("vrai") || t == QLatin1String("1") ||
        t == QLatin1String("-1"))
        return true;
    if (t == QLatin1String("non") || t == QLatin1String("faux") || t == QLatin1String("0"))
        return false;
    refuser(p, QStringLiteral("« %1 » n'est ni oui ni non.").arg(saisie.toString()));
}

} // namespace

// Ignores case, and outer spaces in the requested name. The result points into `liste`, so it
// holds only while that list lives unchanged; it is null when no column matches.
const Parametre* trouver(const QList<Parametre>& liste, const QString& colonne) {
    for (const Parametre& p : liste) {
        if (p.colonne.compare(colonne.trimmed(), Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

// Turns what was entered into the value to store, according to the parameter's kind, or throws
// with its caption. Empty input becomes Null for a text or a date, but is refused for a year.
QVariant convertir(const Parametre& p, const QVariant& saisie) {
    const QString texte = saisie.toString();
    switch (p.nature) {
    case Nature::Texte:
        if (texte.size() > LongueurTexte)
            refuser(p, QStringLiteral("le texte dépasse %1 caractères.").arg(LongueurTexte));
        return texte.isEmpty() ? QVariant() : QVariant(texte);
    case Nature::Nombre:
        return Saisie::nombre(texte, p.libelle);
    case Nature::Entier:
        // Whole numbers run from 0 to the parameter's own maximum.
        return Saisie::entier(texte, p.libelle, 0, p.maximum);
    case Nature::Annee:
        if (texte.trimmed().isEmpty())
            refuser(p, QStringLiteral("l'année doit être saisie."));
        return Saisie::entier(texte, p.libelle, Annees::Premiere, Annees::Derniere);
    case Nature::Booleen:
        return ValeursBase::versBase(booleen(p, saisie));
    case Nature::Choix:
        // Returns the spelling from the list and not the one typed, so the column holds only the
        // listed forms: with a choice "Gaz", typing " gaz " stores "Gaz".
        for (const QString& c : p.choix) {
            if (c.compare(texte.trimmed(), Qt::CaseInsensitive) == 0)
                return c;
        }
        refuser(p, QStringLiteral("« %1 » n'est pas admis (%2).")
                       .arg(texte, p.choix.join(QStringLiteral(", "))));
    case Nature::Date: {
        if (texte.trimmed().isEmpty())
            return {};
        // Parsing also checks the calendar: 31/02/2024 has the right shape but gives an invalid
        // date and is refused.
        const QDate d = QDate::fromString(texte.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            refuser(p, QStringLiteral("« %1 » n'est pas une date (jj/mm/aaaa).").arg(texte));
        return ValeursBase::versBase(d);
    }
    }
    // The cases above each return or throw, so this only serves a value outside the enumeration.
    return {};
}

QHash<QString, QVariant> lire(const QSqlDatabase& db, const QList<Parametre>& liste) {
    // Grouping by table means one SELECT per table, however many of its columns are asked for.
    QMap<QString, QStringList> parTable;
    for (const Parametre& p : liste)
        parTable[p.table] << p.colonne;
    QHash<QString, QVariant> valeurs;
    for (auto it = parTable.cbegin(); it != parTable.cend(); ++it) {
        QSqlQuery q = Sql::executer(db, QStringLiteral("SELECT * FROM [%1]").arg(it.key()));
        if (!Sql::suivant(q))
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("La ligne de la table %1 est absente.").arg(it.key()));
        // Values are filed under the column name exactly as the parameter spells it, which is the
        // key changements looks up.
        for (const QString& c : it.value())
            valeurs.insert(c, q.value(c));
    }
    return valeurs;
}

// Opens no transaction itself: a caller that needs all the tables changed or none must hold one
// around the call.
void ecrire(const QSqlDatabase& db, const QList<Parametre>& liste,
            const QHash<QString, QVariant>& saisies) {
    // The assignments and values of one table grow in step, so the nth "?" receives the nth value.
    struct Ecriture {
        QStringList affectations;
        QVariantList valeurs;
    };
    QMap<QString, Ecriture> parTable;
    // Holds parameters and not names: "Taux" and "taux" would lead to the same entry of `liste`,
    // and the second is refused.
    QSet<const Parametre*> donnes;
    for (auto it = saisies.cbegin(); it != saisies.cend(); ++it) {
        const Parametre* p = trouver(liste, it.key());
        if (!p)
            throw LogeraError(
                NumeroErreur::SaisieInvalide,
                QStringLiteral("« %1 » n'est pas une colonne modifiable.").arg(it.key()));
        // Two values for one column (written in different cases): which
        // one to keep cannot be guessed.
        if (donnes.contains(p))
            throw LogeraError(NumeroErreur::SaisieInvalide,
                              QStringLiteral("La colonne « %1 » est donnée deux fois : rien n'a "
                                             "été modifié.")
                                  .arg(p->colonne));
        donnes.insert(p);
        Ecriture& e = parTable[p->table];
        e.affectations << QStringLiteral("[%1] = ?").arg(p->colonne);
        e.valeurs << convertir(*p, it.value());
    }
    // The UPDATE has no WHERE clause because the table is expected to hold one row; any other
    // count of affected rows is an error.
    for (auto it = parTable.cbegin(); it != parTable.cend(); ++it) {
        const int lignes =
            Sql::executer(db,
                          QStringLiteral("UPDATE [%1] SET %2")
                              .arg(it.key(), it->affectations.join(QStringLiteral(", "))),
                          it->valeurs)
                .numRowsAffected();
        if (lignes != 1)
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("La ligne de la table %1 est absente.").arg(it.key()));
    }
}

// Starts from the entries in `saisies`, so a column present only in `lues` is ignored. Keys must
// match exactly, case included, unlike in trouver. An entry with no stored counterpart is compared
// with an empty QVariant, so a real value is kept as a change.
QHash<QString, QVariant> changements(const QHash<QString, QVariant>& saisies,
                                     const QHash<QString, QVariant>& lues) {
    QHash<QString, QVariant> c;
    for (auto it = saisies.cbegin(); it != saisies.cend(); ++it) {
        if (lues.value(it.key()) != it.value())
            c.insert(it.key(), it.value());
    }
    return c;
}

} // namespace Parametres

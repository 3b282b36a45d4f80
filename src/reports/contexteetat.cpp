#include "contexteetat.h"

#include "common/moneyformat.h"
#include "common/nombreexporte.h"
#include "common/session.h"
#include "db/dbvalues.h"

#include <QHash>
#include <QLocale>
#include <map>

namespace Etats {

namespace mu = kainjow::mustache;

namespace {

std::string u8(const QString& texte) {
    return texte.toStdString();
}

bool estMontant(const Colonne& c) {
    return c.type == QLatin1String("DOUBLE") || c.type == QLatin1String("SINGLE");
}

bool estDate(const Colonne& c) {
    return c.type == QLatin1String("DATETIME") || c.type == QLatin1String("DATE");
}

// A text; an empty one is false, so that a section on it shows only what
// is there (an address's second line).
mu::data texte(const QString& t) {
    return t.isEmpty() ? mu::data(false) : mu::data(u8(t));
}

// A number in the plain, the money and the exact form (its stored
// precision, for rates), nothing for Null; and whether it is other than
// zero, for lines printed only then.
void poserNombre(mu::data& objet, const QString& nom, const QVariant& valeur) {
    const Session& session = Session::courante();
    const bool vide = valeur.isNull();
    const double v = ValeursBase::nombre(valeur);
    objet.set(u8(nom), vide ? mu::data(false) : texte(session.formatNombre(v)));
    objet.set(u8(nom + QStringLiteral("_monnaie")),
              vide ? mu::data(false) : texte(session.formatMonnaie(v)));
    objet.set(u8(nom + QStringLiteral("_exact")),
              vide ? mu::data(false) : texte(NombreExporte::texte(v, session.Separateur_decimal)));
    objet.set(u8(nom + QStringLiteral("_non_nul")), mu::data(v != 0));
}

mu::data ligne(const LignesEtat& l, const QVariantList& valeurs, bool premier) {
    mu::data objet;
    for (qsizetype i = 0; i < l.colonnes.size(); ++i) {
        const Colonne& c = l.colonnes[i];
        const QString nom = nomDansLesModeles(c.nom);
        const QVariant& v = valeurs[i];
        if (estMontant(c))
            poserNombre(objet, nom, v);
        else if (estDate(c))
            objet.set(u8(nom), texte(Session::formatDate(ValeursBase::date(v))));
        else if (c.type == QLatin1String("BIT"))
            objet.set(u8(nom), mu::data(ValeursBase::booleen(v)));
        else
            objet.set(u8(nom), texte(v.toString()));
    }
    objet.set("premier", mu::data(premier));
    return objet;
}

mu::data totaux(const LignesEtat& l, const QList<const QVariantList*>& lignes) {
    mu::data objet;
    for (qsizetype i = 0; i < l.colonnes.size(); ++i) {
        if (!estMontant(l.colonnes[i]))
            continue;
        // The sums of the figures as they are printed (to the cent as money,
        // to three decimals as plain numbers), so that a total is the sum of
        // the lines above it.
        double somme = 0;
        double sommeMonnaie = 0;
        for (const QVariantList* valeurs : lignes) {
            const double v = ValeursBase::nombre((*valeurs)[i]);
            somme += arrondiDecimal(v, 3);
            sommeMonnaie += arrondiDecimal(v, 2);
        }
        const QString nom = nomDansLesModeles(l.colonnes[i].nom);
        poserNombre(objet, nom, arrondiDecimal(somme, 3));
        objet.set(u8(nom + QStringLiteral("_monnaie")),
                  texte(Session::courante().formatMonnaie(arrondiDecimal(sommeMonnaie, 2))));
    }
    return objet;
}

// A new list under `nom` in `objet`, to be filled where it stands. The
// library copies whatever it is given; a report's records are the bulk of
// its data, and are copied this way once only (a year of invoices would
// otherwise be held three times over).
mu::data& nouvelleListe(mu::data& objet, const std::string& nom) {
    objet.set(nom, mu::data(mu::data::type::list));
    return const_cast<mu::data&>(*objet.get(nom));
}

mu::data liste(const LignesEtat& l, const QList<const QVariantList*>& lignes) {
    mu::data r(mu::data::type::list);
    for (const QVariantList* valeurs : lignes)
        r.push_back(ligne(l, *valeurs, r.list_value().empty()));
    return r;
}

// The sub-report's records of each linked value, in their source's order.
using DetailParLien = QHash<QString, QList<const QVariantList*>>;

DetailParLien detailParLien(const DetailEtat& detail) {
    DetailParLien r;
    for (const QVariantList& valeurs : detail.lignes.lignes)
        r[valeurs[detail.lienDetail].toString()] << &valeurs;
    return r;
}

// The records, each with its sub-report's records when there is one, as
// the list `nom` of `objet`.
void poserLignes(mu::data& objet, const std::string& nom, const LignesEtat& l,
                 const QList<const QVariantList*>& lignes, const DetailEtat* detail,
                 const DetailParLien& parLien) {
    mu::data& r = nouvelleListe(objet, nom);
    for (const QVariantList* valeurs : lignes) {
        mu::data enregistrement = ligne(l, *valeurs, r.list_value().empty());
        if (detail) {
            const QList<const QVariantList*> sous =
                parLien.value((*valeurs)[detail->lienPrincipal].toString());
            enregistrement.set("avec_detail", mu::data(!sous.isEmpty()));
            enregistrement.set("detail",
                               sous.isEmpty() ? mu::data(false) : liste(detail->lignes, sous));
            enregistrement.set("detail_totaux", totaux(detail->lignes, sous));
        }
        r.push_back(enregistrement);
    }
}

// Groups in the order the program sorts texts (case and accents aside),
// each keeping the source's order of its records.
void poserGroupes(mu::data& objet, const LignesEtat& l, const QStringList& colonnes,
                  const QList<const QVariantList*>& toutes, const DetailEtat* detail,
                  const DetailParLien& parLien) {
    QList<qsizetype> indices;
    for (const QString& colonne : colonnes) {
        indices << indiceColonne(l, colonne);
        if (indices.last() < 0)
            throw LogeraError(NumeroErreur::Generique,
                              QStringLiteral("Le modèle regroupe les lignes sur « %1 », qui "
                                             "n'est pas une colonne de sa source.")
                                  .arg(colonne));
    }
    const auto avant = [](const QStringList& a, const QStringList& b) {
        for (qsizetype i = 0; i < a.size(); ++i) {
            const int ordre = comparerTextes(a[i], b[i]);
            if (ordre != 0)
                return ordre < 0;
        }
        return false;
    };
    std::map<QStringList, QList<const QVariantList*>, decltype(avant)> parCle(avant);
    for (const QVariantList* valeurs : toutes) {
        QStringList cle;
        for (const qsizetype i : indices)
            cle << (*valeurs)[i].toString();
        parCle[cle] << valeurs;
    }
    mu::data& r = nouvelleListe(objet, "groupes");
    std::size_t rang = 0;
    for (const auto& [cle, lignes] : parCle) {
        mu::data g;
        g.set("cle", texte(cle.join(u' ').trimmed()));
        g.set("premier", mu::data(r.list_value().empty()));
        g.set("dernier", mu::data(++rang == parCle.size()));
        poserLignes(g, "lignes", l, lignes, detail, parLien);
        g.set("totaux", totaux(l, lignes));
        r.push_back(g);
    }
}

// true and false as booleans, 'texte' or "texte" without the quotes.
mu::data valeurNommee(const QString& texte) {
    const QString t = texte.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return mu::data(true);
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return mu::data(false);
    if (t.size() >= 2 && (t.front() == u'\'' || t.front() == u'"') && t.back() == t.front())
        return mu::data(u8(t.mid(1, t.size() - 2)));
    return mu::data(u8(t));
}

} // namespace

QString nomDansLesModeles(const QString& colonne) {
    QString nom = colonne;
    return nom.replace(u' ', u'_');
}

QString dateLongue(const QDate& date) {
    const QString jour = date.day() == 1 ? QStringLiteral("1er") : QString::number(date.day());
    return jour + u' ' +
           QLocale(QLocale::French, QLocale::France).toString(date, QStringLiteral("MMMM yyyy"));
}

mu::data contexte(const LignesEtat& lignes, const ParametresContexte& parametres) {
    QList<const QVariantList*> toutes;
    for (const QVariantList& valeurs : lignes.lignes)
        toutes << &valeurs;
    mu::data d;
    for (auto it = parametres.valeurs.cbegin(); it != parametres.valeurs.cend(); ++it)
        d.set(u8(it.key()), valeurNommee(it.value()));
    d.set("titre", u8(parametres.titre));
    d.set("date_edition", u8(dateLongue(parametres.dateEdition)));
    d.set("nombre_lignes", u8(QString::number(lignes.lignes.size())));
    const DetailParLien parLien =
        parametres.detail ? detailParLien(*parametres.detail) : DetailParLien{};
    poserLignes(d, "lignes", lignes, toutes, parametres.detail, parLien);
    const mu::data totauxDocument = totaux(lignes, toutes);
    d.set("totaux", totauxDocument);
    // The same, reachable from inside a group (whose own "totaux" hide the
    // document's).
    d.set("totaux_generaux", totauxDocument);
    if (!parametres.groupe.isEmpty())
        poserGroupes(d, lignes, parametres.groupe, toutes, parametres.detail, parLien);
    return d;
}

} // namespace Etats

#include "contexteetat.h"

#include "common/moneyformat.h"
#include "common/nombreexporte.h"
#include "common/session.h"
#include "db/dbvalues.h"

#include <QHash>
#include <QLocale>
#include <map>
#include <optional>
#include <vector>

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

// The library copies whatever it is given. A report's records are the
// bulk of its data: they are moved into their place instead, `valeur`
// left invalid.
mu::data& poser(mu::data& objet, const std::string& nom, mu::data&& valeur) {
    objet.set(nom, mu::data(false));
    auto& place = const_cast<mu::data&>(*objet.get(nom));
    place = std::move(valeur);
    return place;
}

// A list of `n` elements to come. The library's elements can be moved but
// not without a possible throw: a growing list would copy them all each
// time it grows.
mu::data listeDe(std::size_t n) {
    mu::data r(mu::data::type::list);
    const_cast<mu::list&>(r.list_value()).reserve(n);
    return r;
}

void ajouter(mu::data& liste, mu::data&& valeur) {
    liste.push_back(mu::data(false));
    const_cast<mu::data&>(liste.list_value().back()) = std::move(valeur);
}

// How a column prints, and the names it takes in a record, made once for
// all the records.
struct FormeColonne {
    enum class Genre { Montant, Date, Booleen, Texte };
    Genre genre = Genre::Texte;
    std::string nom;
    std::string monnaie;
    std::string exact;
    std::string nonNul;
};

// A source's records with the forms of their columns; a name the template
// does not use is left empty, its value not made.
struct LignesFormees {
    LignesFormees(const LignesEtat& l, const std::unordered_set<std::string>& utilises) : etat(l) {
        const auto garder = [&utilises](std::string nom) {
            return utilises.empty() || utilises.count(nom) ? nom : std::string();
        };
        for (const Colonne& c : l.colonnes) {
            const QString nom = nomDansLesModeles(c.nom);
            FormeColonne f;
            f.genre = estMontant(c)                    ? FormeColonne::Genre::Montant
                      : estDate(c)                     ? FormeColonne::Genre::Date
                      : c.type == QLatin1String("BIT") ? FormeColonne::Genre::Booleen
                                                       : FormeColonne::Genre::Texte;
            const std::string base = u8(nom);
            f.nom = garder(base);
            f.monnaie = garder(base + "_monnaie");
            f.exact = garder(base + "_exact");
            f.nonNul = garder(base + "_non_nul");
            colonnes.push_back(std::move(f));
        }
    }
    const LignesEtat& etat;
    std::vector<FormeColonne> colonnes;
};

// A number in the plain, the money and the exact form (its stored
// precision, for rates), nothing for Null; and whether it is other than
// zero, for lines printed only then.
void poserNombre(mu::data& objet, const FormeColonne& f, const QVariant& valeur) {
    const Session& session = Session::courante();
    const bool vide = valeur.isNull();
    const double v = ValeursBase::nombre(valeur);
    if (!f.nom.empty())
        poser(objet, f.nom, vide ? mu::data(false) : texte(session.formatNombre(v)));
    if (!f.monnaie.empty())
        poser(objet, f.monnaie, vide ? mu::data(false) : texte(session.formatMonnaie(v)));
    if (!f.exact.empty())
        poser(objet, f.exact,
              vide ? mu::data(false) : texte(NombreExporte::texte(v, session.Separateur_decimal)));
    if (!f.nonNul.empty())
        poser(objet, f.nonNul, mu::data(v != 0));
}

mu::data ligne(const LignesFormees& l, const QVariantList& valeurs, bool premier) {
    mu::data objet;
    for (std::size_t i = 0; i < l.colonnes.size(); ++i) {
        const FormeColonne& f = l.colonnes[i];
        const QVariant& v = valeurs[static_cast<qsizetype>(i)];
        if (f.genre != FormeColonne::Genre::Montant && f.nom.empty())
            continue;
        switch (f.genre) {
        case FormeColonne::Genre::Montant:
            poserNombre(objet, f, v);
            break;
        case FormeColonne::Genre::Date:
            poser(objet, f.nom, texte(Session::formatDate(ValeursBase::date(v))));
            break;
        case FormeColonne::Genre::Booleen:
            poser(objet, f.nom, mu::data(ValeursBase::booleen(v)));
            break;
        case FormeColonne::Genre::Texte:
            poser(objet, f.nom, texte(v.toString()));
            break;
        }
    }
    objet.set("premier", mu::data(premier));
    return objet;
}

mu::data totaux(const LignesFormees& l, const QList<const QVariantList*>& lignes) {
    mu::data objet;
    for (std::size_t i = 0; i < l.colonnes.size(); ++i) {
        const FormeColonne& f = l.colonnes[i];
        if (f.genre != FormeColonne::Genre::Montant)
            continue;
        // The sums of the figures as they are printed (to the cent as money,
        // to three decimals as plain numbers), so that a total is the sum of
        // the lines above it.
        double somme = 0;
        double sommeMonnaie = 0;
        for (const QVariantList* valeurs : lignes) {
            const double v = ValeursBase::nombre((*valeurs)[static_cast<qsizetype>(i)]);
            somme += arrondiDecimal(v, 3);
            sommeMonnaie += arrondiDecimal(v, 2);
        }
        poserNombre(objet, f, arrondiDecimal(somme, 3));
        if (!f.monnaie.empty())
            poser(objet, f.monnaie,
                  texte(Session::courante().formatMonnaie(arrondiDecimal(sommeMonnaie, 2))));
    }
    return objet;
}

mu::data liste(const LignesFormees& l, const QList<const QVariantList*>& lignes) {
    mu::data r = listeDe(static_cast<std::size_t>(lignes.size()));
    for (const QVariantList* valeurs : lignes)
        ajouter(r, ligne(l, *valeurs, r.list_value().empty()));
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

// The sub-report with the forms of its columns and its records by linked
// value.
struct DetailFormee {
    DetailFormee(const DetailEtat& d, const std::unordered_set<std::string>& utilises)
        : lienPrincipal(d.lienPrincipal), lignes(d.lignes, utilises), parLien(detailParLien(d)) {}
    qsizetype lienPrincipal;
    LignesFormees lignes;
    DetailParLien parLien;
};

// The records, each with its sub-report's records when there is one, as
// the list `nom` of `objet`; `premier` is on the first of the list when it
// is the first of all (`rang`: the rank among all of the list's first).
void poserLignes(mu::data& objet, const std::string& nom, const LignesFormees& l,
                 const QList<const QVariantList*>& lignes, const DetailFormee* detail,
                 qsizetype rang = 0) {
    mu::data& r = poser(objet, nom, listeDe(static_cast<std::size_t>(lignes.size())));
    for (const QVariantList* valeurs : lignes) {
        mu::data enregistrement = ligne(l, *valeurs, rang == 0 && r.list_value().empty());
        if (detail) {
            const QList<const QVariantList*> sous =
                detail->parLien.value((*valeurs)[detail->lienPrincipal].toString());
            enregistrement.set("avec_detail", mu::data(!sous.isEmpty()));
            poser(enregistrement, "detail",
                  sous.isEmpty() ? mu::data(false) : liste(detail->lignes, sous));
            poser(enregistrement, "detail_totaux", totaux(detail->lignes, sous));
        }
        ajouter(r, std::move(enregistrement));
    }
}

// Groups in the order the program sorts texts (case and accents aside),
// each keeping the source's order of its records.
void poserGroupes(mu::data& objet, const LignesFormees& l, const QStringList& colonnes,
                  const QList<const QVariantList*>& toutes, const DetailFormee* detail) {
    QList<qsizetype> indices;
    for (const QString& colonne : colonnes) {
        indices << indiceColonne(l.etat, colonne);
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
    mu::data& r = poser(objet, "groupes", listeDe(parCle.size()));
    std::size_t rang = 0;
    for (const auto& [cle, lignes] : parCle) {
        mu::data g;
        g.set("cle", texte(cle.join(u' ').trimmed()));
        g.set("premier", mu::data(r.list_value().empty()));
        g.set("dernier", mu::data(++rang == parCle.size()));
        poserLignes(g, "lignes", l, lignes, detail);
        poser(g, "totaux", totaux(l, lignes));
        ajouter(r, std::move(g));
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

// The records with the forms of their columns, and of the sub-report's.
struct FormesContexte {
    FormesContexte(const LignesEtat& lignes, const ParametresContexte& parametres)
        : formees(lignes, parametres.nomsUtilises) {
        for (const QVariantList& valeurs : lignes.lignes)
            toutes << &valeurs;
        if (parametres.detail)
            detail.emplace(*parametres.detail, parametres.nomsUtilises);
    }
    const DetailFormee* avecDetail() const { return detail ? &*detail : nullptr; }

    LignesFormees formees;
    QList<const QVariantList*> toutes;
    std::optional<DetailFormee> detail;
};

// The top level but the records and the groups.
mu::data haut(const FormesContexte& f, const ParametresContexte& parametres) {
    mu::data d;
    for (auto it = parametres.valeurs.cbegin(); it != parametres.valeurs.cend(); ++it)
        d.set(u8(it.key()), valeurNommee(it.value()));
    d.set("titre", u8(parametres.titre));
    d.set("date_edition", u8(dateLongue(parametres.dateEdition)));
    d.set("nombre_lignes", u8(QString::number(f.toutes.size())));
    const mu::data totauxDocument = totaux(f.formees, f.toutes);
    d.set("totaux", totauxDocument);
    // The same, reachable from inside a group (whose own "totaux" hide the
    // document's).
    d.set("totaux_generaux", totauxDocument);
    return d;
}

} // namespace

QList<BaliseModele> balisesDuModele(const QString& modele) {
    QList<BaliseModele> r;
    for (qsizetype debut = modele.indexOf(QStringLiteral("{{")); debut >= 0;
         debut = modele.indexOf(QStringLiteral("{{"), debut + 2)) {
        const qsizetype fin = modele.indexOf(QStringLiteral("}}"), debut + 2);
        if (fin < 0)
            break;
        QStringView nom = QStringView(modele).mid(debut + 2, fin - debut - 2).trimmed();
        if (nom.startsWith(u'!'))
            continue; // a comment
        BaliseModele b{debut, fin + 2, u' ', {}};
        if (!nom.isEmpty() && QStringView(u"#^/").contains(nom.front())) {
            b.genre = nom.front();
            nom = nom.mid(1).trimmed();
        }
        while (!nom.isEmpty() && QStringView(u"&>{").contains(nom.front()))
            nom = nom.mid(1).trimmed();
        b.nom = nom;
        r << b;
    }
    return r;
}

std::unordered_set<std::string> nomsDuModele(const QString& modele) {
    if (modele.contains(QStringLiteral("{{=")))
        return {};
    std::unordered_set<std::string> noms;
    for (const BaliseModele& b : balisesDuModele(modele))
        for (const QStringView partie : b.nom.split(u'.'))
            noms.insert(partie.trimmed().toString().toStdString());
    return noms;
}

void ajouterBlocs(mu::data& donnees, const BlocsCommuns& blocs) {
    for (const auto& [nom, texte] : blocs) {
        const std::string t = texte.toStdString();
        donnees.set(nom.toStdString(), mu::partial([t] { return t; }));
    }
}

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
    const FormesContexte f(lignes, parametres);
    mu::data d = haut(f, parametres);
    poserLignes(d, "lignes", f.formees, f.toutes, f.avecDetail());
    if (!parametres.groupe.isEmpty())
        poserGroupes(d, f.formees, parametres.groupe, f.toutes, f.avecDetail());
    return d;
}

struct ContexteEnTranches::Formes : FormesContexte {
    using FormesContexte::FormesContexte;
};

ContexteEnTranches::ContexteEnTranches(const LignesEtat& lignes,
                                       const ParametresContexte& parametres)
    : m_formes(std::make_unique<Formes>(lignes, parametres)),
      m_haut(Etats::haut(*m_formes, parametres)) {
    m_haut.set("lignes", mu::data(!m_formes->toutes.isEmpty()));
}

ContexteEnTranches::~ContexteEnTranches() = default;

qsizetype ContexteEnTranches::nombre() const {
    return m_formes->toutes.size();
}

mu::data ContexteEnTranches::tranche(qsizetype debut, qsizetype fin) const {
    mu::data d = m_haut;
    poserLignes(d, "lignes", m_formes->formees, m_formes->toutes.mid(debut, fin - debut),
                m_formes->avecDetail(), debut);
    return d;
}

} // namespace Etats

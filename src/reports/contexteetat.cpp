#include "contexteetat.h"

#include "common/session.h"
#include "db/comparaisonfrancaise.h"
#include "db/dbvalues.h"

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

// A number in both the plain and the money form, nothing for Null; and
// whether it is other than zero, for lines printed only then.
void poserNombre(mu::data& objet, const QString& nom, const QVariant& valeur) {
    const Session& session = Session::courante();
    const bool vide = valeur.isNull();
    const double v = ValeursBase::nombre(valeur);
    objet.set(u8(nom), vide ? mu::data(false) : texte(session.formatNombre(v)));
    objet.set(u8(nom + QStringLiteral("_monnaie")),
              vide ? mu::data(false) : texte(session.formatMonnaie(v)));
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
        double somme = 0;
        for (const QVariantList* valeurs : lignes)
            somme += ValeursBase::nombre((*valeurs)[i]);
        poserNombre(objet, nomDansLesModeles(l.colonnes[i].nom), somme);
    }
    return objet;
}

mu::data liste(const LignesEtat& l, const QList<const QVariantList*>& lignes) {
    mu::data r(mu::data::type::list);
    for (const QVariantList* valeurs : lignes)
        r.push_back(ligne(l, *valeurs, r.list_value().empty()));
    return r;
}

// Groups in the order the program sorts texts (case and accents aside),
// each keeping the source's order of its records.
mu::data groupes(const LignesEtat& l, const QString& colonne,
                 const QList<const QVariantList*>& toutes) {
    qsizetype indice = -1;
    for (qsizetype i = 0; i < l.colonnes.size(); ++i)
        if (l.colonnes[i].nom.compare(colonne, Qt::CaseInsensitive) == 0)
            indice = i;
    if (indice < 0)
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Le modèle regroupe les lignes sur « %1 », qui n'est pas "
                                         "une colonne de sa source.")
                              .arg(colonne));
    const auto avant = [](const QString& a, const QString& b) {
        return ComparaisonFrancaise::comparer(a.toUtf8(), b.toUtf8()) < 0;
    };
    std::map<QString, QList<const QVariantList*>, decltype(avant)> parCle(avant);
    for (const QVariantList* valeurs : toutes)
        parCle[(*valeurs)[indice].toString()] << valeurs;
    mu::data r(mu::data::type::list);
    for (const auto& [cle, lignes] : parCle) {
        mu::data g;
        g.set("cle", texte(cle));
        g.set("premier", mu::data(r.list_value().empty()));
        g.set("lignes", liste(l, lignes));
        g.set("totaux", totaux(l, lignes));
        r.push_back(g);
    }
    return r;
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
    d.set("lignes", liste(lignes, toutes));
    d.set("totaux", totaux(lignes, toutes));
    if (!parametres.groupe.isEmpty())
        d.set("groupes", groupes(lignes, parametres.groupe, toutes));
    return d;
}

} // namespace Etats

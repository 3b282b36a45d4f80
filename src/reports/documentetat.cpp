/*
 * Turns a report request into an HTML document: it finds the report, reads its template, reads the
 * records that the template's meta tags select and order, then pours them into the template with
 * Mustache. lireDonnees stops at the records, while preparer adds the sub-report, the shared
 * blocks and the rendering parameters. From that Composition, composer renders the whole text at
 * once; composerEnParties hands the pieces to a CompositionEnTranches when the template can be
 * cut, and otherwise takes the same path as composer. An unknown report number or an unreadable
 * template throws LogeraError.
 */
#include "documentetat.h"

#include "common/fichiersdonnees.h"
#include "common/logeraerror.h"
#include "reports/colonnescalculees.h"
#include "reports/compositionentranches.h"
#include "reports/contexteetat.h"
#include "reports/lignesetat.h"
#include "reports/partiesdocument.h"
#include "reports/tableetats.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <optional>

namespace Etats {

namespace {

// The content of <meta name="nom" content="...">, empty when absent.
QString meta(const QString& html, const QString& nom) {
    // The tag must give name before content, both in double quotes, and the first match wins.
    // Without a match captured(1) is empty, so callers can't tell an absent tag from an empty one.
    const QRegularExpression motif(
        QStringLiteral(R"re(<meta\s+name\s*=\s*"%1"\s+content\s*=\s*"([^"]*)")re")
            .arg(QRegularExpression::escape(nom)),
        QRegularExpression::CaseInsensitiveOption);
    return motif.match(html).captured(1).trimmed();
}

QString lireModele(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Le modèle d'état « %1 » est introuvable ou illisible.")
                              .arg(QDir::toNativeSeparators(chemin)));
    return QString::fromUtf8(f.readAll());
}

// "Nom, Prénom": the columns a template names, in order.
QStringList colonnes(const QString& liste) {
    QStringList r;
    // Empty and blank pieces are dropped: "Nom, , Prénom" gives two columns, and an absent tag
    // gives none.
    for (const QString& c : liste.split(u',', Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty())
            r << c.trimmed();
    return r;
}

// The sub-report the template asks for with
//   <meta name="sous-etat" content="Source">
//   <meta name="lien-sous-etat" content="Colonne du rapport = Colonne de la source">
// read whole, in its source's order.
std::optional<DetailEtat> lireDetail(const QSqlDatabase& db, const QString& modele,
                                     const LignesEtat& principal) {
    const QString source = meta(modele, QStringLiteral("sous-etat"));
    if (source.isEmpty())
        return std::nullopt;
    // "A = B" gives two pieces, A looked up in the report and B in the sub-report. An absent tag
    // gives one piece and "A = B = C" three; both leave the links at -1, which the check below
    // refuses.
    const QStringList lien = meta(modele, QStringLiteral("lien-sous-etat")).split(u'=');
    DetailEtat detail;
    detail.lignes = lireLignes(db, Etat{0, {}, {}, source}, {});
    ajouterColonnesCalculees(detail.lignes);
    if (lien.size() == 2) {
        detail.lienPrincipal = indiceColonne(principal, lien[0].trimmed());
        detail.lienDetail = indiceColonne(detail.lignes, lien[1].trimmed());
    }
    if (detail.lienPrincipal < 0 || detail.lienDetail < 0)
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Le modèle lie son sous-état « %1 » par « %2 » : il "
                                         "faut une colonne du rapport et une colonne de la "
                                         "source, séparées par « = ».")
                              .arg(source, lien.join(u'=')));
    return detail;
}

// The blocks several templates print alike (the establishment's letterhead,
// the payment box, the signatures), one file each in communs/ beside the
// templates, which a template includes with {{> nom}}: their names and
// texts. A block the template names and the folder lacks is an error, not a
// blank.
BlocsCommuns communs(const QString& modele, const QString& dossier) {
    // Matches {{> nom}} with or without blanks around the name. Only the template's own text is
    // searched, so an inclusion written inside a block adds nothing to the list.
    static const QRegularExpression inclusion(QStringLiteral(R"(\{\{>\s*([^}\s]+)\s*\}\})"));
    const QDir dossierCommuns(QDir(dossier).filePath(QStringLiteral("communs")));
    BlocsCommuns r;
    for (auto it = inclusion.globalMatch(modele); it.hasNext();) {
        const QString nom = it.next().captured(1);
        r.append({nom, lireModele(dossierCommuns.filePath(nom + QStringLiteral(".html")))});
    }
    return r;
}

// The template's text followed by its blocks': every name it prints.
QString avecBlocs(const QString& modele, const BlocsCommuns& blocs) {
    // This text serves to look up names and is not rendered; rendering gets the blocks through
    // ajouterBlocs.
    QString texte = modele;
    for (const auto& [nom, bloc] : blocs)
        texte += bloc;
    return texte;
}

Etat etatDemande(int numero) {
    const std::optional<Etat> e = Etats::etat(numero);
    if (!e)
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("L'état n°%1 n'existe pas : les états sont numérotés "
                                         "de 1 à %2.")
                              .arg(numero)
                              .arg(NombreEtats));
    return *e;
}

} // namespace

QString dossierModeles() {
    return FichiersDonnees::chemin(QStringLiteral("rapports"));
}

DonneesEtat lireDonnees(const QSqlDatabase& db, const DemandeEtat& demande,
                        const QString& dossier) {
    DonneesEtat d{etatDemande(demande.numero), {}, {}, {}};
    d.chemin = QDir(dossier).filePath(d.etat.fichier + QStringLiteral(".html"));
    // The template is read before the records because its condition tag is part of their
    // selection.
    d.modele = lireModele(d.chemin);
    d.lignes = lireLignes(db, d.etat, demande.formule, meta(d.modele, QStringLiteral("condition")));
    ajouterColonnesCalculees(d.lignes);
    ajouterColonnesDeLaBase(db, d.etat.source, d.lignes, demande.dateEdition);
    // Sorting comes after the computed columns are added, so that the template can sort by them
    // too. Without a tri tag the records keep the order they were read in.
    const QStringList tri = colonnes(meta(d.modele, QStringLiteral("tri")));
    if (!tri.isEmpty())
        trier(d.lignes, tri);
    return d;
}

QSet<qsizetype> colonnesMonnaie(const DonneesEtat& donnees, const QString& dossier) {
    const QString texte = avecBlocs(donnees.modele, communs(donnees.modele, dossier));
    QSet<qsizetype> r;
    for (qsizetype i = 0; i < donnees.lignes.colonnes.size(); ++i) {
        // The tag is searched for exactly as built here: a column "Prix total" counts when the
        // text holds {{Prix_total_monnaie}}, with no blanks inside the braces.
        const QString balise =
            QStringLiteral("{{%1_monnaie}}").arg(nomDansLesModeles(donnees.lignes.colonnes[i].nom));
        if (texte.contains(balise))
            r.insert(i);
    }
    return r;
}

namespace {

// A report's records, sub-report and blocks, read and checked, ready to
// pour into its template.
struct Composition {
    DonneesEtat donnees;
    std::optional<DetailEtat> detail;
    BlocsCommuns blocs;
    ParametresContexte parametres; // its sub-report set where it is used
};

Composition preparer(const QSqlDatabase& db, const DemandeEtat& demande, const QString& dossier) {
    Composition c{lireDonnees(db, demande, dossier), {}, {}, {}};
    const DonneesEtat& d = c.donnees;
    kainjow::mustache::mustache gabarit(d.modele.toStdString());
    // A template Mustache can't parse stops here, before the sub-report and the blocks are read.
    if (!gabarit.is_valid())
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("Le modèle d'état « %1 » est incorrect : %2")
                              .arg(QDir::toNativeSeparators(d.chemin),
                                   QString::fromStdString(gabarit.error_message())));
    c.detail = lireDetail(db, d.modele, d.lignes);
    c.blocs = communs(d.modele, dossier);
    c.parametres.titre = d.etat.titre;
    c.parametres.dateEdition = demande.dateEdition;
    c.parametres.groupe = colonnes(meta(d.modele, QStringLiteral("groupe")));
    c.parametres.valeurs = demande.valeurs;
    // The names used by the blocks count as well: a value printed only in a block would otherwise
    // not be made, and would come out blank.
    c.parametres.nomsUtilises = nomsDuModele(avecBlocs(d.modele, c.blocs));
    return c;
}

DocumentEtat documentDe(const Composition& c) {
    DocumentEtat document;
    document.titre = c.donnees.etat.titre;
    // Only the exact lowercase value gives landscape; another value or no tag leaves the page
    // upright.
    document.paysage =
        meta(c.donnees.modele, QStringLiteral("orientation")) == QLatin1String("paysage");
    return document;
}

DocumentEtat composerEntier(Composition c) {
    kainjow::mustache::mustache gabarit(c.donnees.modele.toStdString());
    // The pointer aims into this function's own copy of the composition, so it is set here, after
    // the last move, and holds until the rendering ends.
    c.parametres.detail = c.detail ? &*c.detail : nullptr;
    DocumentEtat document = documentDe(c);
    std::string texte;
    {
        // The records' data goes as soon as the text is made: the two are
        // the largest things a long report holds.
        kainjow::mustache::data donnees = contexte(c.donnees.lignes, c.parametres);
        // The blocks join the data before rendering, since that is where Mustache finds what {{>
        // nom}} includes.
        ajouterBlocs(donnees, c.blocs);
        texte = gabarit.render(donnees);
    }
    document.html = QString::fromStdString(texte);
    document.parties = std::make_shared<DecoupageParties>(document.html);
    return document;
}

} // namespace

DocumentEtat composer(const QSqlDatabase& db, const DemandeEtat& demande, const QString& dossier) {
    return composerEntier(preparer(db, demande, dossier));
}

DocumentEtat composerEnParties(const QSqlDatabase& db, const DemandeEtat& demande,
                               const QString& dossier) {
    Composition c = preparer(db, demande, dossier);
    const std::optional<ModeleEnTranches> modele =
        ModeleEnTranches::decouper(c.donnees.modele, c.blocs);
    // Slices need a template that can be cut, at least one record and no groups, which
    // ContexteEnTranches doesn't make. Otherwise the whole text is composed at once.
    if (!modele || c.donnees.lignes.lignes.isEmpty() || !c.parametres.groupe.isEmpty())
        return composerEntier(std::move(c));
    DocumentEtat document = documentDe(c);
    // parametres.detail is still null here: the sub-report moves to a new owner, and a pointer
    // taken before the move would be left aiming at this local composition. html stays empty, as
    // the parts make their text on demand.
    document.parties = std::make_shared<CompositionEnTranches>(
        std::move(c.donnees.lignes), std::move(c.detail), std::move(c.parametres), *modele,
        std::move(c.blocs), c.donnees.chemin);
    return document;
}

} // namespace Etats

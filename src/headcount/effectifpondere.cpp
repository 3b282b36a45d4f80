/*
 * Turns an establishment's pupil counts into a weighted headcount and two concession figures, and
 * keeps them on its row of Etablissement. The list from categories() ties each count to its column
 * and caption; reading, checking and storing all walk it, so its order decides which value meets
 * which column. enregistrer chains the whole path in one transaction: lire, the caller's changes,
 * verifier, calculer, a check of the weighted result, then a single UPDATE.
 */
#include "effectifpondere.h"

#include "common/logeraerror.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "db/transaction.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace EffectifPondere {

namespace {

// Article 3: the highest weighted headcount of each bracket and the
// concessions it opens; beyond the last, one more per started 500.
struct Tranche {
    int jusqua;
    int droits;
};
// Must stay in ascending order: the first bracket that fits wins, and the last entry is the base
// for larger headcounts.
constexpr Tranche TranchesArticle3[] = {{400, 2},  {800, 3},  {1200, 4},
                                        {1700, 5}, {2200, 6}, {2700, 7}};
constexpr int PasAuDela = 500;

int droitsArticle3(int effectifPondere) {
    for (const Tranche& t : TranchesArticle3)
        if (effectifPondere <= t.jusqua)
            return t.droits;
    const Tranche& derniere = TranchesArticle3[std::size(TranchesArticle3) - 1];
    // Adding PasAuDela - 1 before dividing rounds up, so a started step counts whole: 2701 and
    // 3200 both give 8, 3201 gives 9.
    return derniere.droits + (effectifPondere - derniere.jusqua + PasAuDela - 1) / PasAuDela;
}

const QString LibellePondere = QStringLiteral("Effectif pondéré");

// Takes 64 bits so that an oversized number is compared, and quoted in the message, before anyone
// narrows it to int.
void verifierNombre(qint64 nombre, const QString& libelle) {
    if (nombre < 0)
        throw LogeraError(
            NumeroErreur::SaisieInvalide,
            QStringLiteral("%1 : %2 est refusé, un effectif ne peut pas être négatif.")
                .arg(libelle)
                .arg(nombre));
    if (nombre > EffectifMaximum)
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("%1 : %2 dépasse %3, le plus grand effectif que la base "
                                         "peut garder.")
                              .arg(libelle)
                              .arg(nombre)
                              .arg(EffectifMaximum));
}

// With an empty suffix this is the column list of the SELECT, "[Total], [Interne], ..."; with " =
// ?" it is the SET list of the UPDATE. Some column names hold a space, hence the brackets.
QString listeColonnes(const QString& suffixe) {
    QStringList colonnes;
    for (const Categorie& c : categories())
        colonnes << QLatin1Char('[') + c.colonne + QLatin1Char(']') + suffixe;
    return colonnes.join(QStringLiteral(", "));
}

} // namespace

const QList<Categorie>& categories() {
    static const QList<Categorie> liste = {
        {&Effectifs::total, QStringLiteral("Total"), QStringLiteral("Nombre total d'élèves")},
        {&Effectifs::interne, QStringLiteral("Interne"),
         QStringLiteral("Internes de l'établissement")},
        {&Effectifs::interneAutre, QStringLiteral("Interne autre"),
         QStringLiteral("Internes originaires d'autres établissements")},
        {&Effectifs::demi, QStringLiteral("Demi"),
         QStringLiteral("½-pensionnaires de l'établissement")},
        {&Effectifs::demiAutre, QStringLiteral("Demi autre"),
         QStringLiteral("½-pensionnaires originaires d'autres établissements")},
        {&Effectifs::industriel, QStringLiteral("Industriel"),
         QStringLiteral("Enseignement technologique")},
        {&Effectifs::agricole, QStringLiteral("Agricole"), QStringLiteral("Enseignement agricole")},
        {&Effectifs::special, QStringLiteral("Special"), QStringLiteral("Enseignement spécial")},
    };
    return liste;
}

Resultat calculer(const Effectifs& e) {
    Resultat r;
    // The total already counts each boarder once, so a weight of 3 makes four. For 500 pupils with
    // 50 boarders and 200 half-boarders: 500 + 150 + 200 = 850, which opens 4 concessions under
    // article 3. Counts within EffectifMaximum sum to 393204 at most, well inside an int.
    r.effectifPondere = e.total + 3 * e.interne + 3 * e.interneAutre + e.demi + e.demiAutre +
                        e.industriel + e.special + e.agricole;
    r.droit3 = droitsArticle3(r.effectifPondere);
    // Only the presence of each kind matters, not its number, so the result lies between 1 and 3.
    r.droit4 =
        1 + (e.demi > 0 || e.demiAutre > 0 ? 1 : 0) + (e.interne > 0 || e.interneAutre > 0 ? 1 : 0);
    return r;
}

int lireEffectif(const QString& texte, const Categorie& categorie) {
    bool ok = false;
    // An empty text fails the conversion, so a blank box is refused rather than taken as 0.
    const qint64 nombre = texte.trimmed().toLongLong(&ok);
    if (!ok)
        throw LogeraError(NumeroErreur::SaisieInvalide,
                          QStringLiteral("%1 : « %2 » n'est pas un nombre entier.")
                              .arg(categorie.libelle, texte));
    verifierNombre(nombre, categorie.libelle);
    return static_cast<int>(nombre);
}

void verifier(const Effectifs& effectifs) {
    for (const Categorie& c : categories())
        verifierNombre(effectifs.*c.nombre, c.libelle);
}

Effectifs lire(const QSqlDatabase& db, int etablissement) {
    QSqlQuery q =
        Sql::executer(db,
                      QStringLiteral("SELECT %1 FROM Etablissement WHERE [Code établissement] = ?")
                          .arg(listeColonnes({})),
                      {etablissement});
    if (!Sql::suivant(q))
        throw LogeraError(
            NumeroErreur::Generique,
            QStringLiteral("Aucun établissement ne porte le code %1.").arg(etablissement));
    Effectifs e;
    for (int i = 0; i < categories().size(); ++i) {
        const Categorie& c = categories()[i];
        double nombre = 0;
        try {
            nombre = ValeursBase::nombreLu(q.value(i)).value_or(0.0);
        } catch (const ValeursBase::NombreIllisible& erreur) {
            throw erreur.nomme(c.libelle);
        }
        // A value no column of this width could hold is refused, not cut.
        const qint64 entier = std::llround(std::clamp(nombre, -1e15, 1e15));
        // The clamp comes before llround because rounding a double too large for 64 bits has no
        // defined result; 1e20 becomes 1e15, which is still refused here.
        verifierNombre(entier, c.libelle);
        e.*c.nombre = static_cast<int>(entier);
    }
    return e;
}

Resultat enregistrer(const QSqlDatabase& db, int etablissement,
                     const std::function<void(Effectifs&)>& saisie) {
    Transaction transaction(db);
    // Reading first lets saisie change only some counts, and catches an unknown code, for which
    // the UPDATE would merely match no row.
    Effectifs effectifs = lire(db, etablissement);
    saisie(effectifs);
    verifier(effectifs);
    const Resultat r = calculer(effectifs);
    // Valid counts can still weigh too much: 10000 pupils with 8000 boarders give 34000. The
    // UPDATE comes after this last check, so a refusal leaves the row untouched.
    verifierNombre(r.effectifPondere, LibellePondere);
    QVariantList valeurs;
    for (const Categorie& c : categories())
        valeurs << effectifs.*c.nombre;
    // Same order as the placeholders: the counts by category, the three results, then the code for
    // the WHERE clause.
    valeurs << r.effectifPondere << r.droit3 << r.droit4 << etablissement;
    Sql::executer(db,
                  QStringLiteral("UPDATE Etablissement SET %1, [Effectif pondere] = ?, "
                                 "[Droit 3] = ?, [Droit 4] = ? WHERE [Code établissement] = ?")
                      .arg(listeColonnes(QStringLiteral(" = ?"))),
                  valeurs);
    transaction.valider();
    return r;
}

} // namespace EffectifPondere

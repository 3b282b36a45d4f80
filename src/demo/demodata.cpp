/*
 * Fills a database with invented but plausible data: settings, grades, establishments, meter
 * readings and occupants. generer writes them in one transaction, with a single random generator
 * handed by reference from writer to writer, so adding, removing or moving a draw changes the
 * values drawn after it. Occupants and readings refer to establishments and grades by number, so
 * these ranges must agree between the writers. creer calls generer, then has the amounts
 * recalculated, the invoices made and the advance charges totalled, in that order.
 */
#include "demodata.h"

#include "demofactures.h"

#include "benefits/recalcul.h"
#include "db/dbvalues.h"
#include "db/sql.h"
#include "db/transaction.h"
#include "headcount/effectifpondere.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace DonneesDemo {

namespace {

// The list mixes in accents, an apostrophe and a lower-case particle, so that ordinary draws also
// produce names that are awkward to sort or search.
const QStringList Noms = {
    QStringLiteral("Martin"),      QStringLiteral("Bernard"),    QStringLiteral("Dubois"),
    QStringLiteral("Thomas"),      QStringLiteral("Robert"),     QStringLiteral("Richard"),
    QStringLiteral("Petit"),       QStringLiteral("Durand"),     QStringLiteral("Leroy"),
    QStringLiteral("Moreau"),      QStringLiteral("Simon"),      QStringLiteral("Laurent"),
    QStringLiteral("Lefèvre"),     QStringLiteral("Michel"),     QStringLiteral("Garcia"),
    QStringLiteral("David"),       QStringLiteral("Bertrand"),   QStringLiteral("Roux"),
    QStringLiteral("Vincent"),     QStringLiteral("Fournier"),   QStringLiteral("Morel"),
    QStringLiteral("Girard"),      QStringLiteral("André"),      QStringLiteral("Mercier"),
    QStringLiteral("Dupont"),      QStringLiteral("Lambert"),    QStringLiteral("Bonnet"),
    QStringLiteral("François"),    QStringLiteral("Martinez"),   QStringLiteral("Legrand"),
    QStringLiteral("Garnier"),     QStringLiteral("Faure"),      QStringLiteral("Rousseau"),
    QStringLiteral("Blanc"),       QStringLiteral("Guérin"),     QStringLiteral("Muller"),
    QStringLiteral("Henry"),       QStringLiteral("Roussel"),    QStringLiteral("Nicolas"),
    QStringLiteral("Perrin"),      QStringLiteral("Morin"),      QStringLiteral("Mathieu"),
    QStringLiteral("Clément"),     QStringLiteral("Gauthier"),   QStringLiteral("Dumont"),
    QStringLiteral("Lopez"),       QStringLiteral("Fontaine"),   QStringLiteral("Chevalier"),
    QStringLiteral("Robin"),       QStringLiteral("D'Alembert"), QStringLiteral("Émery"),
    QStringLiteral("de Villiers"),
};

// Names that a search must find whatever the case and the accents, given
// in turn to one person in twelve.
const QStringList NomsRemarquables = {
    QStringLiteral("André"),      QStringLiteral("François"),    QStringLiteral("Émery"),
    QStringLiteral("D'Alembert"), QStringLiteral("de Villiers"),
};

const QStringList PrenomsF = {
    QStringLiteral("Marie"),   QStringLiteral("Nathalie"),  QStringLiteral("Isabelle"),
    QStringLiteral("Sylvie"),  QStringLiteral("Catherine"), QStringLiteral("Sophie"),
    QStringLiteral("Valérie"), QStringLiteral("Christine"), QStringLiteral("Hélène"),
    QStringLiteral("Claire"),  QStringLiteral("Céline"),    QStringLiteral("Anne"),
};

const QStringList PrenomsM = {
    QStringLiteral("Jean"),       QStringLiteral("Philippe"), QStringLiteral("Michel"),
    QStringLiteral("Alain"),      QStringLiteral("Patrick"),  QStringLiteral("Nicolas"),
    QStringLiteral("Christophe"), QStringLiteral("Pierre"),   QStringLiteral("Éric"),
    QStringLiteral("Frédéric"),   QStringLiteral("Laurent"),  QStringLiteral("Stéphane"),
    QStringLiteral("André"),      QStringLiteral("François"),
};

// The postal code is text so that a leading zero survives, as in "01000". The names hold accents
// and are read with fromUtf8.
struct Ville {
    const char* nom;
    const char* codePostal;
};

const Ville Villes[] = {
    {"Lyon", "69003"},          {"Grenoble", "38000"},     {"Annecy", "74000"},
    {"Valence", "26000"},       {"Chambéry", "73000"},     {"Bourg-en-Bresse", "01000"},
    {"Saint-Étienne", "42000"}, {"Villeurbanne", "69100"}, {"Vienne", "38200"},
    {"Roanne", "42300"},
};

// Serves twice in ecrireEtablissements: as the name of the establishment and, shifted by three
// places, as the name of its street, so that no establishment stands in a street of its own name.
const QStringList Patrons = {
    QStringLiteral("Victor Hugo"),   QStringLiteral("Jean Jaurès"),
    QStringLiteral("Jules Ferry"),   QStringLiteral("Marie Curie"),
    QStringLiteral("Louis Pasteur"), QStringLiteral("Jean Moulin"),
    QStringLiteral("Albert Camus"),  QStringLiteral("Simone Veil"),
    QStringLiteral("Condorcet"),     QStringLiteral("Édouard Herriot"),
    QStringLiteral("La Martinière"), QStringLiteral("Ampère"),
};

const QStringList Types = {QStringLiteral("Lycée"), QStringLiteral("Collège"),
                           QStringLiteral("Lycée professionnel")};

// One row of the Grade table. `code` is what Personnel.Grade stores, so codes must stay unique;
// `collectif` and `individuel` are zero in the rows marked COP.
struct Grade {
    int code;
    const char* categorie;
    const char* emploi;
    double collectif;
    double individuel;
    const char* logement;
};

// The grades housed by necessity of service come first and receive a
// heating allowance; the others occupy a dwelling under a precarious
// occupancy agreement, receive none and pay a rent.
const Grade Grades[] = {
    {1, "A", "Proviseur", 1830, 2135, "NAS"},
    {2, "A", "Proviseur adjoint", 1525, 1830, "NAS"},
    {3, "A", "Principal", 1830, 2135, "NAS"},
    {4, "A", "Principal adjoint", 1525, 1830, "NAS"},
    {5, "A", "Gestionnaire", 1525, 1830, "NAS"},
    {6, "A", "Conseiller principal d'éducation", 1220, 1525, "NAS"},
    {7, "A", "Infirmière", 1220, 1525, "NAS"},
    {8, "B", "Secrétaire d'administration", 915, 1220, "NAS"},
    {9, "C", "Agent chef", 915, 1220, "NAS"},
    {10, "C", "Agent d'accueil", 610, 915, "NAS"},
    {11, "C", "Agent d'entretien", 0, 0, "COP"},
    {12, "B", "Assistant de service social", 0, 0, "COP"},
    {13, "A", "Professeur certifié", 0, 0, "COP"},
    {14, "C", "Assistant d'éducation", 0, 0, "COP"},
};
// The number of NAS rows at the head of Grades: indexes 0 to 9 are NAS, 10 to 13 COP.
// ecrirePersonnes draws on one side or the other of this limit, so adding or removing a NAS row
// means changing it, or someone who pays a rent could get a grade housed by necessity.
constexpr int GradesNecessite = 10;

// A name as a bursar types it: in capitals, a particle kept in lower case.
QString nomSaisi(const QString& nom) {
    // "de Villiers" becomes "de VILLIERS", while "D'Alembert", which does not start with the
    // particle, becomes "D'ALEMBERT".
    const QString particule = QStringLiteral("de ");
    return nom.startsWith(particule) ? particule + nom.mid(particule.size()).toUpper()
                                     : nom.toUpper();
}

// Scales, rounds and scales back: 14.26 to one decimal goes through 142.6 and 143 to 14.3. Halves
// round away from zero.
double arrondi(double v, int decimales) {
    const double f = std::pow(10.0, decimales);
    return std::round(v * f) / f;
}

// The one source of chance for the data. Pass it by reference: a copy would replay the same
// numbers in two places.
class Tirage {
public:
    // An equal seed restarts the same series of numbers.
    explicit Tirage(quint32 graine) : m_gen(graine) {}
    // Both ends are included: bounded() excludes its upper limit, hence the + 1. entier(1, 2)
    // gives 1 or 2.
    int entier(int min, int max) { return static_cast<int>(m_gen.bounded(min, max + 1)); }
    // `min` can come out, `max` is excluded before any rounding, since generateDouble() stays
    // below 1.
    double reel(double min, double max) { return min + m_gen.generateDouble() * (max - min); }
    // With the same half-open range, a probability of 0 is never met and one of 1 always is.
    bool chance(double p) { return m_gen.generateDouble() < p; }
    // Returns a reference into the list, so the list must outlive its use, and it must not be
    // empty, for then no index is valid. Plain arrays such as Grades have no size() and are
    // indexed directly instead.
    template <typename L> const auto& parmi(const L& liste) {
        return liste[static_cast<qsizetype>(m_gen.bounded(static_cast<quint32>(liste.size())))];
    }

private:
    QRandomGenerator m_gen;
};

// Both statements are updates without a condition: they change the rows already there and insert
// none, so Systeme and Constantes must hold their row beforehand.
void ecrireInstallation(const QSqlDatabase& db, int annee) {
    Sql::executer(
        db,
        QStringLiteral("UPDATE Systeme SET utilisateur = ?, Societe = ?, Euro = -1, "
                       "Login = 0"),
        {QStringLiteral("Service d'intendance"), QStringLiteral("Cité scolaire Jean Moulin")});
    // The energy and water prices, the Icc and the ceiling of 46368 appear again as literals in
    // ecrirePersonnes. Change them in both places, or the occupants will carry other figures than
    // the settings.
    Sql::executer(
        db,
        QStringLiteral(
            "UPDATE Constantes SET Annee_en_cours = ?, [date limite] = ?, Forfait = 1917, "
            "[Tarif chauffage] = 142, Prix_edf = 0.2016, Prix_edf_hc = 0.1568, Prix_gaz = 0.1052, "
            "Prix_eau = 4.12, Prix_eau_2 = 9.85, Unite_gaz = 'm3', [Intervalle facturation] = "
            "'Trimestriel', [Taxe TEOM] = 0.0952, [Taxe frais de role] = 0.08, [Plafond securite "
            "sociale] = 46368, Icc = 2147"),
        {annee, QDate(annee, 12, 31)});
}

// The insert gives no [Code établissement], while the readings and the occupants refer to
// establishments as 1 to `nombre`. The codes that the database assigns must therefore start at 1
// and follow on without a gap.
void ecrireEtablissements(const QSqlDatabase& db, Tirage& t, int nombre) {
    QSqlQuery q = Sql::preparer(
        db, QStringLiteral(
                "INSERT INTO Etablissement (Numéro, Libelle, Adresse, [Adresse 2], [Code postal], "
                "Ville, [Bureau distributeur], [Libelle du compte], [Centre CCP], [Numéro CCP], "
                "[Grade signataire], [Nom signatiare], [Grade chef], [Nom chef], [Code chauffage], "
                "Total, Interne, [Interne autre], Demi, [Demi autre], Industriel, Agricole, "
                "Special, [Effectif pondere], [Droit 3], [Droit 4], Academie, Collectivite, "
                "[Adresse appartement], [Adresse2 appartement], [Code postal appartement], "
                "[Ville appartement]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < nombre; ++i) {
        const Ville& v = Villes[i % std::size(Villes)];
        const QString type = Types[i % Types.size()];
        // The twelve patrons come round in turn and a number marks each later round, which keeps
        // the names distinct: index 0 gives "Lycée Victor Hugo" and index 12 "Lycée Victor Hugo
        // 2".
        const QString libelle =
            type + QLatin1Char(' ') + Patrons[i % Patrons.size()] +
            (i >= Patrons.size() ? QStringLiteral(" %1").arg(i / Patrons.size() + 1) : QString());
        EffectifPondere::Effectifs effectifs;
        effectifs.total = t.entier(350, 1800);
        effectifs.interne = type == QLatin1String("Collège") ? 0 : t.entier(0, 180);
        // Values follow the order of the columns in the insert. The first is built from the index:
        // 0 gives "0691000A", and 27 gives "0711027B", as 69 + 27 % 5, 1000 + 27 and the letter at
        // 27 % 26. The part 1000 + i differs for each establishment.
        QVariantList valeurs = {
            QStringLiteral("0%1%2").arg(69 + i % 5).arg(1000 + i, 4, 10, QLatin1Char('0')) +
                QChar(u'A' + i % 26),
            libelle,
            QStringLiteral("%1 rue %2")
                .arg(t.entier(1, 120))
                .arg(Patrons[(i + 3) % Patrons.size()]),
            i % 3 == 0 ? QStringLiteral("BP %1").arg(t.entier(10, 900)) : QString(),
            QString::fromLatin1(v.codePostal),
            QString::fromUtf8(v.nom),
            QString::fromUtf8(v.nom).toUpper() + QStringLiteral(" CEDEX"),
            QStringLiteral("Agent comptable ") + libelle,
            QStringLiteral("Trésor public de ") + QString::fromUtf8(v.nom),
            QStringLiteral("FR76 1007 1690 00%1 0000 %2")
                .arg(t.entier(10, 99))
                .arg(t.entier(1000, 9999)),
            QStringLiteral("L'agent comptable"),
            t.parmi(PrenomsF) + QLatin1Char(' ') + t.parmi(Noms),
            type == QLatin1String("Collège") ? QStringLiteral("Le principal")
                                             : QStringLiteral("Le proviseur"),
            t.parmi(PrenomsM) + QLatin1Char(' ') + t.parmi(Noms),
            t.entier(1, 2),
        };
        // Whole-number division, so 57 boarders give 5 here. These shares follow from counts
        // already drawn and use up no draw.
        effectifs.interneAutre = effectifs.interne / 10;
        effectifs.demi = effectifs.total / 2;
        effectifs.demiAutre = t.entier(0, 40);
        effectifs.industriel =
            type == QLatin1String("Lycée professionnel") ? t.entier(100, 400) : 0;
        effectifs.special = t.entier(0, 30);
        // Must come after all the counts are set, because the weighted number and both rights are
        // computed from them. `agricole` is not set here and keeps its initial value.
        const EffectifPondere::Resultat droits = EffectifPondere::calculer(effectifs);
        valeurs << effectifs.total << effectifs.interne << effectifs.interneAutre << effectifs.demi
                << effectifs.demiAutre << effectifs.industriel << effectifs.agricole
                << effectifs.special << droits.effectifPondere << droits.droit3 << droits.droit4;
        // Streaming a list into a list appends its six elements one by one; with the 15 and 11
        // values before them they make the 32 that the statement expects. One establishment in
        // four gets a separate address for its dwellings.
        valeurs << QVariantList{
            QStringLiteral("Lyon"),
            type == QLatin1String("Collège") ? QStringLiteral("Département")
                                             : QStringLiteral("Région"),
            i % 4 == 0 ? QStringLiteral("Logements de fonction") : QString(),
            QString(),
            i % 4 == 0 ? QString::fromLatin1(v.codePostal) : QString(),
            i % 4 == 0 ? QString::fromUtf8(v.nom) : QString(),
        };
        // The statement is prepared once and bound again on each turn. Every position gets a value
        // each time, so nothing is left over from the previous row.
        for (int k = 0; k < valeurs.size(); ++k)
            Sql::lier(q, k, valeurs[k]);
        Sql::executerPrepare(q);
    }
}

// Uses no random draw, so the grades are the same whatever the seed, and moving this call would
// not disturb the other writers' draws.
void ecrireGrades(const QSqlDatabase& db) {
    QSqlQuery q = Sql::preparer(
        db, QStringLiteral("INSERT INTO Grade ([Code grade], Categorie, [Libellé emploi], "
                           "[Attribut Collectif], [Attribut Individuel], type_logement) VALUES "
                           "(?, ?, ?, ?, ?, ?)"));
    for (const Grade& g : Grades) {
        const QVariantList valeurs = {
            g.code,       QString::fromUtf8(g.categorie), QString::fromUtf8(g.emploi), g.collectif,
            g.individuel, QString::fromUtf8(g.logement)};
        for (int k = 0; k < valeurs.size(); ++k)
            Sql::lier(q, k, valeurs[k]);
        Sql::executerPrepare(q);
    }
}

void ecrireIndexGeneraux(const QSqlDatabase& db, Tirage& t, int etablissements, int annee) {
    QSqlQuery q =
        Sql::preparer(db, QStringLiteral("INSERT INTO Index_generaux ([Code établissement], "
                                         "[Date saisie], [Index], Energie, Commentaire) "
                                         "VALUES (?, ?, ?, ?, ?)"));
    // At most 50 establishments get readings, which limits the table to 50 × 3 energies × 4
    // quarters = 600 rows.
    for (int e = 1; e <= std::min(etablissements, 50); ++e) {
        for (int energie : {1, 3, 4}) {
            // A meter runs on from one quarter to the next: each reading adds at least 200 to the
            // one before, so no quarter shows a negative consumption.
            double index = t.reel(1000, 90000);
            // Gives months 1, 4, 7 and 10; the January reading alone carries a comment.
            for (int mois = 1; mois <= 12; mois += 3) {
                index += t.reel(200, 4000);
                const QVariantList valeurs = {e, QDate(annee, mois, 1), arrondi(index, 0), energie,
                                              mois == 1 ? QStringLiteral("Relevé de début d'année")
                                                        : QString()};
                for (int k = 0; k < valeurs.size(); ++k)
                    Sql::lier(q, k, valeurs[k]);
                Sql::executerPrepare(q);
            }
        }
    }
}

// Writes each occupant and then the matching meter readings, both under the code `i`, running from
// 1. The two statements are prepared once, outside the loop. The 42 values of `personne` are
// matched to the columns by position alone, so a column added to the insert needs its placeholder
// and its value at the same rank.
void ecrirePersonnes(const QSqlDatabase& db, Tirage& t, const Options& o, int annee,
                     int etablissements, const std::function<void(int)>& progression) {
    QSqlQuery p = Sql::preparer(
        db,
        QStringLiteral(
            "INSERT INTO Personnel ([Code personnel], Civilité, Nom, Prénom, Etablissement, Grade, "
            "Insee, [Numero appartement], [Valeur locative brut], [Dépassement plafond], "
            "Abattement, Début, Fin, Radiateur, Loyer, Commentaire, soumis_teom, Attribut, "
            "[Valeur locative brut porata], [Forfait prorata], [Autres prestations], [Chauffage "
            "Prorata], Charge, [Avance charge total], Prix_edf, Prix_edf_hc, Prix_gaz, Prix_eau, "
            "[Code chauffage], Nombre_piece, Tranche_salaire, Icc, [Icc precedent], surface, "
            "redevance_compensatrice_annuelle, Type_calcul, Date_entree_lieux, "
            "Nom_seconde_personne, Salaire, Rattachement, Loyer_garage, Prix_eau_2) VALUES (?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery c = Sql::preparer(
        db, QStringLiteral(
                "INSERT INTO Consommations ([Code personnel], Edf_ancien_index, Edf_nouvel_index, "
                "Edf_hc_ancien_index, Edf_hc_nouvel_index, Gaz_ancien_index, Gaz_nouvel_index, "
                "Eau_froide_ancien_index, Eau_froide_nouvel_index, Eau_chaude_ancien_index, "
                "Eau_chaude_nouvel_index) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QDate premier(annee, 1, 1), dernier(annee, 12, 31);
    for (int i = 1; i <= o.personnes; ++i) {
        const bool femme = t.chance(0.5);
        // About six in ten are housed by necessity of service, the others pay.
        const bool necessite = t.chance(0.6);
        // Index 0 to 9 for a person housed by necessity, 10 to 13 for the others. The same
        // `necessite` then steers the rent, the charge, the type of calculation and the tax flag,
        // which keeps the row consistent.
        const Grade& g =
            Grades[necessite ? t.entier(0, GradesNecessite - 1)
                             : t.entier(GradesNecessite, static_cast<int>(std::size(Grades)) - 1)];
        // Most occupy the whole year; some arrive or leave during it.
        QDate debut = premier, fin = dernier;
        if (t.chance(0.15))
            debut = premier.addDays(t.entier(1, 250));
        // Leaves at least 30 days between the two dates. Arriving on 8 September (day 250 after 1
        // January in a common year) with a departure drawn on 14 June gives 8 October. As no one
        // arrives later than that, the end stays within the year.
        if (t.chance(0.1))
            fin = std::max(debut.addDays(30), dernier.addDays(-t.entier(1, 200)));
        const int pieces = t.entier(2, 7);
        // From 14 to 22 per room, so four rooms make 56 to 88. The rental value and the rent are
        // then derived from this figure, which keeps large dwellings dearer on the whole.
        const double surface = arrondi(pieces * t.reel(14, 22), 1);
        const double vlb = arrondi(surface * t.reel(48, 95), 2);
        // Stays 0 for those who pay a rent. Among the others, one in ten gets type 5 and the rest
        // share types 1 to 4.
        const int typeCalcul = necessite ? (t.chance(0.1) ? 5 : t.entier(1, 4)) : 0;
        const double loyer = necessite ? 0.0 : arrondi(surface * t.reel(6, 9), 2);
        const double salaire = arrondi(t.reel(21000, 72000), 0);
        const double icc = 2147;
        // Persons 3, 15, 27 and so on take the remarkable names in turn: 3 / 12 gives the first,
        // 15 / 12 the second, and person 63 is back at the first. The salary band is the salary in
        // fifths of 46368, cut to a whole number, less one, and held between 1 and 8: 21000 gives
        // 2.26, so band 1, and 72000 gives 7.76, so band 6.
        const QVariantList personne = {
            i,
            femme ? (t.chance(0.2) ? QStringLiteral("Mlle") : QStringLiteral("Mme"))
                  : QStringLiteral("M."),
            nomSaisi(i % 12 == 3 ? NomsRemarquables[i / 12 % NomsRemarquables.size()]
                                 : t.parmi(Noms)),
            femme ? t.parmi(PrenomsF) : t.parmi(PrenomsM),
            t.entier(1, etablissements),
            g.code,
            QStringLiteral("%1 %2 %3 %4 %5 %6")
                .arg(femme ? 2 : 1)
                .arg(t.entier(50, 99))
                .arg(t.entier(1, 12), 2, 10, QLatin1Char('0'))
                .arg(t.entier(1, 95), 2, 10, QLatin1Char('0'))
                .arg(t.entier(1, 999), 3, 10, QLatin1Char('0'))
                .arg(t.entier(1, 999), 3, 10, QLatin1Char('0')),
            QStringLiteral("Bât. %1 - %2").arg(QChar(u'A' + t.entier(0, 3))).arg(t.entier(1, 24)),
            vlb,
            0,
            0,
            debut,
            fin,
            t.entier(3, 12),
            loyer,
            t.chance(0.1) ? QStringLiteral("Logement rénové en %1.").arg(annee - t.entier(1, 8))
                          : QString(),
            !necessite && t.chance(0.7),
            0,
            0,
            0,
            necessite ? arrondi(t.reel(0, 300), 2) : 0.0,
            0,
            necessite ? 0.0 : arrondi(t.reel(30, 90), 2),
            0,
            0.2016,
            0.1568,
            0.1052,
            4.12,
            t.entier(1, 2),
            pieces,
            std::clamp(static_cast<int>(salaire / 46368.0 * 5.0) - 1, 1, 8),
            icc,
            t.chance(0.7) ? icc - t.entier(20, 60) : icc,
            surface,
            0,
            typeCalcul,
            debut.addYears(-t.entier(0, 12)),
            t.chance(0.3) ? t.parmi(PrenomsF) + QLatin1Char(' ') + t.parmi(Noms) : QString(),
            salaire,
            t.chance(0.8) ? QStringLiteral("Etat") : QStringLiteral("Région"),
            !necessite && t.chance(0.2) ? 45.0 : 0.0,
            9.85,
        };
        for (int k = 0; k < personne.size(); ++k)
            Sql::lier(p, k, personne[k]);
        Sql::executerPrepare(p);

        const double edf = t.reel(1000, 60000), edfHc = t.reel(500, 30000);
        const double gaz = t.reel(100, 20000), eau = t.reel(50, 2000), chaude = t.reel(20, 800);
        // Each new index is the old one plus a positive draw, so consumption is never negative.
        // Electricity and gas are rounded to whole units, water to one decimal.
        const QVariantList releves = {
            i,
            arrondi(edf, 0),
            arrondi(edf + t.reel(1500, 6000), 0),
            arrondi(edfHc, 0),
            arrondi(edfHc + t.reel(500, 3000), 0),
            arrondi(gaz, 0),
            arrondi(gaz + t.reel(300, 1800), 0),
            arrondi(eau, 1),
            arrondi(eau + t.reel(40, 160), 1),
            arrondi(chaude, 1),
            arrondi(chaude + t.reel(10, 60), 1),
        };
        for (int k = 0; k < releves.size(); ++k)
            Sql::lier(c, k, releves[k]);
        Sql::executerPrepare(c);
        // The callback may be empty. It is called every 1000 persons and at the last one: 2500
        // persons report 1000, 2000 and 2500. With no person to write, it is not called.
        if (progression && (i % 1000 == 0 || i == o.personnes))
            progression(i);
    }
}

} // namespace

void generer(const QSqlDatabase& db, const Options& options,
             const std::function<void(int)>& progression) {
    Tirage t(options.graine);
    // A positive year in the options wins; otherwise the one in Constantes is read, before
    // ecrireInstallation writes the year back to that table.
    const int annee =
        options.annee > 0
            ? options.annee
            : Sql::valeur(db, QStringLiteral("Select Annee_en_cours from Constantes")).toInt();
    // One establishment for 25 persons, between 3 and 2000: 50 persons still get 3, 1000 get 40,
    // and 100,000 get 2000 rather than 4000. The lower limit also keeps the draw of an
    // establishment valid when there are few persons.
    const int etablissements = std::clamp(options.personnes / 25, 3, 2000);
    // Covers all the writers; valider() is reached once every one of them has returned without
    // throwing.
    Transaction transaction(db);
    ecrireInstallation(db, annee);
    ecrireGrades(db);
    ecrireEtablissements(db, t, etablissements);
    ecrireIndexGeneraux(db, t, etablissements, annee);
    // Needs the same `etablissements` as was given to ecrireEtablissements, since it draws the
    // establishment of each person between 1 and that number.
    ecrirePersonnes(db, t, options, annee, etablissements, progression);
    transaction.valider();
}

// The generated rows are committed before the recalculation starts, so a failure in a later step
// leaves them in the database.
void creer(const QSqlDatabase& db, const Options& options, const QDate& aujourdhui) {
    generer(db, options);
    Declarations::Recalcul_personne(db);
    {
        // Rents on one side, heating and TEOM on the other, are committed together. The rents take
        // the same seed as the data, and `aujourdhui` comes from the caller rather than from the
        // clock, so a run can be repeated for a given day.
        Transaction transaction(db);
        facturerLoyers(db, aujourdhui, options.graine);
        facturerChauffageEtTeom(db, aujourdhui);
        transaction.valider();
    }
    // Comes last, once the invoices are committed, and outside their transaction.
    Declarations::Calcul_avance_charge_total(db);
}

} // namespace DonneesDemo

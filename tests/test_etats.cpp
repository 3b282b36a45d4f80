/*
 * Checks how reports are made, from the choice of records to the finished HTML and its cut into
 * parts. A formula picks rows from the report's record source; a template from a folder is then
 * filled with these rows, their totals and named values, and its meta lines may ask for groups, a
 * sort, a further condition or a detail. The tests write small templates of their own and work out
 * the expected text by separate SQL on the same demo base, formatting numbers through the shared
 * session. The last test needs no base: it cuts a ready page at its page breaks.
 */
#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "reports/documentetat.h"
#include "reports/formuleselection.h"
#include "reports/lignesetat.h"
#include "reports/partiesdocument.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// A demo base and a templates folder of the test's own.
class Etats_ : public FacturesDemo {
protected:
    // Writes the template under the report's name, replacing the one a previous call left, so a
    // test can try several in turn. The file is closed when the function returns, so its text is
    // on disk before html reads it.
    void modele(const QString& base, const QByteArray& texte) {
        QFile f(modeles.filePath(base + QStringLiteral(".html")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texte);
    }
    // Composes one report as a caller would and keeps just its HTML. The edition date is fixed at
    // 1 March 2026, so the expected texts do not depend on the day of the run.
    QString html(int numero, const QString& formule = {},
                 const QMap<QString, QString>& valeurs = {}) {
        return Etats::composer(base.db(), {numero, formule, valeurs, QDate(2026, 3, 1)},
                               modeles.path())
            .html;
    }
    qsizetype compte(const QString& sql, const QVariantList& valeurs) {
        return Sql::valeur(base.db(), sql, valeurs).toLongLong();
    }

    // Empty at the start of a test and removed with it: a report finds here nothing but the
    // templates its own test has written.
    QTemporaryDir modeles;
};

// One selection said twice, as a report formula and as SQL with its bound values; the two must
// find the same number of records.
struct CasLecture {
    const char* nom;
    int numero;
    const char* formule;
    const char* sql; // the same selection, counted directly
    QVariantList valeurs;
    bool vide = false; // the selection is empty on the demo base
};

// The records a report reads under its formula are those SQL selects on
// the record source, apostrophes and accents included.
TEST_F(Etats_, LesLignesSontCellesDeLaSourceSousLaFormule) {
    // Gives one establishment a name with an apostrophe. In the statement, as in the formula of
    // the case below, the apostrophe is doubled inside the quotes; the bound value has it once, as
    // stored.
    Sql::executer(base.db(),
                  QStringLiteral("UPDATE Etablissement SET Libelle = 'Lycée Jean d''Alembert' "
                                 "WHERE Libelle = 'Lycée Victor Hugo'"));
    const CasLecture cas[] = {
        {"toutes", 3, "", "SELECT count(*) FROM [Registre des prestations en nature]", {}},
        {"apostrophe",
         3,
         "{Registre_des_prestations_en_nature.Libelle}='Lycée Jean d''Alembert'",
         "SELECT count(*) FROM [Registre des prestations en nature] WHERE Libelle = ?",
         {QStringLiteral("Lycée Jean d'Alembert")}},
        {"attribut et nom",
         3,
         "{Registre_des_prestations_en_nature.Attribut}>0 AND "
         "{Registre_des_prestations_en_nature.Libelle}='Collège Jean Jaurès'",
         "SELECT count(*) FROM [Registre des prestations en nature] WHERE Attribut > 0 AND "
         "Libelle = ?",
         {QStringLiteral("Collège Jean Jaurès")}},
        {"mois",
         6,
         "{Etat_facture_loyer.Mois}=3",
         "SELECT count(*) FROM [Etat facture loyer] WHERE Mois = 3",
         {}},
        {"aucune",
         6,
         "{Etat_facture_loyer.Mois}=13",
         "SELECT count(*) FROM [Etat facture loyer] WHERE Mois = 13",
         {},
         true},
    };
    for (const CasLecture& c : cas) {
        const Etats::LignesEtat l =
            Etats::lireLignes(base.db(), *Etats::etat(c.numero), QString::fromUtf8(c.formule));
        // The expected number comes from the base itself, so the test holds whatever the size of
        // the demo data.
        const qsizetype attendu = compte(QString::fromUtf8(c.sql), c.valeurs);
        EXPECT_EQ(l.lignes.size(), attendu) << c.nom;
        // Guards against an empty comparison: if both sides found 0 records where some were
        // expected, the check above would pass and prove nothing. Month 13 is the one case meant
        // to be empty.
        EXPECT_EQ(attendu == 0, c.vide) << c.nom;
    }
}

TEST_F(Etats_, UneFormuleIncorrecteEstRefusee) {
    // The brace of the field is not closed, so the formula cannot be read at all.
    EXPECT_THROW(
        Etats::lireLignes(base.db(), *Etats::etat(6), QStringLiteral("{Etat_facture_loyer.Mois=")),
        FormuleSelection::FormuleIncorrecte);
    // Well formed this time, but the field belongs to another source than that of report 6. It
    // must be refused, not quietly give an empty report.
    EXPECT_THROW(Etats::lireLignes(base.db(), *Etats::etat(6),
                                   QStringLiteral("{Contrat_cnas.Code personnel}=1")),
                 FormuleSelection::FormuleIncorrecte);
}

// Each value reaches the template ready to print: money and plain numbers
// in the session's format, French dates, the invoice's total, empty texts
// and zero amounts false, named values as booleans or texts.
TEST_F(Etats_, LeContexteDonneLesValeursMisesEnForme) {
    // Sets known amounts on one invoice: 1234.5 of rent and 10.25 of charges make the total of
    // 1244.75. The zeros for heating and the free line are there to try the tags that print when
    // an amount is absent.
    Sql::executer(base.db(),
                  QStringLiteral("UPDATE [Factures loyer] SET Loyer = 1234.5, [Montant charge] = "
                                 "10.25, [Montant chauffage] = 0, [Montant libre] = 0, "
                                 "Loyer_garage = 0, Total = 1244.75, Debut = '2026-03-01', fin "
                                 "= '2026-03-31' WHERE [Numero facture] = '3-1'"));
    modele(QStringLiteral("Facture du loyer"),
           "{{titre}}|{{date_edition}}|{{nombre_lignes}}|{{#lignes}}{{Loyer}}|{{Loyer_monnaie}}|"
           "{{Debut}}|{{Total_monnaie}}|{{Mois}}|{{^Montant_chauffage_non_nul}}sans chauffage"
           "{{/Montant_chauffage_non_nul}}|{{^libelle_libre}}sans ligne libre{{/libelle_libre}}|"
           "{{#DIRE}}oui{{/DIRE}}{{^CACHER}}montre{{/CACHER}}|{{DATE_CA}}{{/lignes}}|"
           "<{{ECHAPPE}}>");
    // The same rent appears as « 1 234,5 » when plain and « 1 234,50 € » as money, and the stored
    // date 2026-03-01 becomes 01/03/2026. The month stays a bare 3.
    const QString attendu =
        QStringLiteral("Facturation du loyer|1er mars 2026|1|1 234,5|1 234,50 €|01/03/2026|"
                       "1 244,75 €|3|sans chauffage|sans ligne libre|ouimontre|12/05/2026|"
                       "<a &amp; &lt;b&gt;>");
    // Named values are given as text: « true » and « false » drive sections as booleans, a text in
    // single quotes loses them, and the signs & and < > come out escaped so that they cannot turn
    // into tags.
    EXPECT_EQ(html(6, QStringLiteral("{Etat_facture_loyer.Numero facture}='3-1'"),
                   {{QStringLiteral("DIRE"), QStringLiteral("true")},
                    {QStringLiteral("CACHER"), QStringLiteral("false")},
                    {QStringLiteral("DATE_CA"), QStringLiteral("'12/05/2026'")},
                    {QStringLiteral("ECHAPPE"), QStringLiteral("a & <b>")}}),
              attendu);
}

// Only the values the template names are made: a name is found in every
// form of tag, and a template that changes its delimiters gets them all.
TEST_F(Etats_, LesNomsDuModeleSontTrouvesSousToutesLeursFormes) {
    Sql::executer(base.db(), QStringLiteral("UPDATE [Factures loyer] SET Loyer = 1234.5 WHERE "
                                            "[Numero facture] = '3-1'"));
    // The forms tried are spaces inside the tag, triple braces, the ampersand, a section and its
    // inverse, a dotted-free name under totaux, a comment, and changed delimiters. The comment
    // prints nothing. Loyer_exact gives « 1234,5 » without the thousands space that Loyer has.
    const struct {
        const char* modele;
        const char* attendu;
    } cas[] = {
        {"{{#lignes}}{{ Loyer_monnaie }}{{/lignes}}", "1 234,50 €"},
        {"{{#lignes}}{{{Numero_facture}}}|{{& Mois}}{{/lignes}}", "3-1|3"},
        {"{{#lignes}}{{#Loyer_non_nul}}oui{{/Loyer_non_nul}}{{^ Loyer_non_nul}}non"
         "{{/Loyer_non_nul}}{{/lignes}}",
         "oui"},
        {"{{#totaux}}{{Loyer_exact}}{{/totaux}}{{! Mois }}", "1234,5"},
        {"{{#lignes}}{{=<% %>=}}<%Loyer%>|<%Mois%><%={{ }}=%>{{/lignes}}", "1 234,5|3"},
    };
    for (const auto& [texte, attendu] : cas) {
        modele(QStringLiteral("Facture du loyer"), texte);
        // The formula keeps a single invoice, so the lignes section prints once and the expected
        // text is short.
        EXPECT_EQ(html(6, QStringLiteral("{Etat_facture_loyer.Numero facture}='3-1'")),
                  QString::fromUtf8(attendu))
            << texte;
    }
}

// Groups come in French alphabetical order, each with its own totals.
TEST_F(Etats_, LesGroupesOntLeursTotaux) {
    // In this template a plus sign is printed for each record, so a group of three shows as « +++
    // » and its size can be compared as text.
    modele(QStringLiteral("Registre des prestations en nature"),
           "<meta name=\"groupe\" content=\"Libelle\">"
           "{{#groupes}}[{{cle}}:{{#lignes}}+{{/lignes}}:{{totaux.Autres_prestations}}]"
           "{{/groupes}}{{totaux.Autres_prestations}}");
    // The meta line is ordinary template text and stays in the output, so the expected page starts
    // with it.
    QString attendu = QStringLiteral("<meta name=\"groupe\" content=\"Libelle\">");
    double general = 0;
    QSqlQuery q = Sql::executer(
        base.db(), QStringLiteral("SELECT Libelle, count(*), sum([Autres prestations]) FROM "
                                  "[Registre des prestations en nature] GROUP BY Libelle "
                                  "ORDER BY Libelle"));
    QList<std::tuple<QString, int, double>> groupes;
    while (Sql::suivant(q))
        groupes.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toDouble()});
    // With a single group, neither the order nor the separate totals would be put to the test.
    ASSERT_GT(groupes.size(), 1);
    for (const auto& [cle, n, somme] : groupes) {
        // The three texts are passed in one call, so a percent sign inside a name is not taken for
        // a place to fill. The sum goes through the session's format, as in the report.
        attendu += QStringLiteral("[%1:%2:%3]")
                       .arg(cle, QString(n, u'+'), Session::courante().formatNombre(somme));
        // The grand total is added up from the groups and must equal the one the template prints
        // outside them.
        general += somme;
    }
    attendu += Session::courante().formatNombre(general);
    EXPECT_EQ(html(3), attendu);
}

// A template's own selection narrows the caller's; groups on several
// columns keep persons of the same name apart.
TEST_F(Etats_, SelectionEtGroupesDuModele) {
    // Marks the invoices up to June as paid. The caller's formula, months above 3, would still let
    // April to June through; the template's condition is what removes them.
    Sql::executer(base.db(), QStringLiteral("UPDATE [Factures loyer] SET Regle = -1 WHERE Mois "
                                            "<= 6"));
    modele(QStringLiteral("Recapitulatif Loyer personne"),
           "<meta name=\"condition\" content=\"{Etat_recap_facture_loyer.Regle}=false\">"
           "<meta name=\"groupe\" content=\"Nom, Prénom\">"
           "{{#groupes}}[{{cle}}:{{#lignes}}+{{/lignes}}]{{/groupes}}");
    QString attendu = QStringLiteral("<meta name=\"condition\" "
                                     "content=\"{Etat_recap_facture_loyer.Regle}=false\">"
                                     "<meta name=\"groupe\" content=\"Nom, Prénom\">");
    // Both conditions are joined here with AND, and the grouping is on both names: two persons
    // called Martin with different first names give two groups. The key prints the columns with a
    // space between.
    QSqlQuery q = Sql::executer(
        base.db(), QStringLiteral("SELECT Nom, Prénom, count(*) FROM [Etat recap facture loyer] "
                                  "WHERE Regle = 0 AND Mois > 3 GROUP BY Nom, Prénom "
                                  "ORDER BY Nom, Prénom"));
    int groupes = 0;
    while (Sql::suivant(q)) {
        attendu += QStringLiteral("[%1 %2:%3]")
                       .arg(q.value(0).toString(), q.value(1).toString(),
                            QString(q.value(2).toInt(), u'+'));
        ++groupes;
    }
    ASSERT_GT(groupes, 1);
    EXPECT_EQ(html(14, QStringLiteral("{Etat_recap_facture_loyer.Mois}>3")), attendu);
}

// A template's sort orders the records in French, case and accents aside,
// and keeps the source's order between equals.
TEST_F(Etats_, LeTriDuModeleEstFrancais) {
    // With case and accents set aside, « de Villiers » comes first, then « éLIE », then « Emery »,
    // since l comes before m. Sorting by character codes would give « Emery », « de Villiers », «
    // éLIE »: capitals first and accented letters last.
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Nom = CASE [Code personnel] "
                                            "WHEN 1 THEN 'éLIE' WHEN 2 THEN 'Emery' WHEN 3 "
                                            "THEN 'de Villiers' ELSE Nom END"));
    modele(QStringLiteral("Etat recapitulatif des personnes"),
           "<meta name=\"tri\" content=\"Nom, Prénom\">{{#lignes}}{{Nom}} {{Prénom}};{{/lignes}}");
    QStringList noms;
    QSqlQuery q = Sql::executer(
        base.db(), QStringLiteral("SELECT Nom || ' ' || Prénom FROM [Etat recapitulatif des "
                                  "avantages en natures 2003] ORDER BY Nom, Prénom"));
    while (Sql::suivant(q))
        noms << q.value(0).toString();
    ASSERT_GT(noms.size(), 3);
    const QString rendu = html(16);
    // Compares the end of the page only, because the template's meta line stands before the names.
    // Each name is followed by a semicolon, hence the one added after the join.
    EXPECT_TRUE(rendu.endsWith(noms.join(u';') + u';')) << rendu.toStdString();
    // The list above takes its order from the base's own ORDER BY; these two checks state the
    // French order outright, so they hold without it.
    EXPECT_LT(rendu.indexOf(QStringLiteral("de Villiers")), rendu.indexOf(QStringLiteral("éLIE")));
    EXPECT_LT(rendu.indexOf(QStringLiteral("éLIE")), rendu.indexOf(QStringLiteral("Emery")));
}

// Each invoice carries, as its detail, the unpaid invoices of its own
// person and of nobody else.
TEST_F(Etats_, LeSousEtatSuitLaPersonneDeChaqueFacture) {
    // Leaves February and May unpaid and marks the other months as paid, so the detail of a person
    // should show « 2,5, ».
    Sql::executer(base.db(), QStringLiteral("UPDATE [Factures loyer] SET Regle = CASE WHEN Mois "
                                            "IN (2, 5) THEN 0 ELSE -1 END"));
    // The link line pairs a column of the invoice with one of the detail's source: the detail is
    // read again for each invoice, keeping the rows where both hold the same person.
    modele(QStringLiteral("Facture du loyer"),
           "<meta name=\"sous-etat\" content=\"Sous Etat facture loyer\">"
           "<meta name=\"lien-sous-etat\" content=\"Code personnel = Numero personnel\">"
           "{{#lignes}}{{Code_personnel}}:{{#detail}}{{Mois}},{{/detail}}"
           "{{detail_totaux.Solde}};{{/lignes}}");
    QString attendu;
    QSqlQuery q = Sql::executer(
        base.db(),
        QStringLiteral("SELECT [Code personnel] FROM [Etat facture loyer] WHERE Mois = 3"));
    // Builds one piece for each March invoice, in the order the source gives them: person 7 owing
    // 600 in all would give « 7:2,5,600; ».
    while (Sql::suivant(q)) {
        const QVariant code = q.value(0);
        // The sum is limited to this person's unpaid invoices; a detail that took in somebody
        // else's would change the total.
        const double solde =
            Sql::valeur(base.db(),
                        QStringLiteral("SELECT sum(Solde) FROM [Factures loyer] WHERE Regle = 0 "
                                       "AND [Numero personnel] = ?"),
                        {code})
                .toDouble();
        attendu += QStringLiteral("%1:2,5,%2;")
                       .arg(code.toString(), Session::courante().formatNombre(solde));
    }
    // Every text ends with an empty one, so without this the next check would pass with no invoice
    // at all.
    ASSERT_FALSE(attendu.isEmpty());
    EXPECT_TRUE(html(6, QStringLiteral("{Etat_facture_loyer.Mois}=3")).endsWith(attendu));
}

// A shared block is included where the template names it and sees the
// record it is in; a block the folder lacks stops the report, named.
TEST_F(Etats_, LesBlocsCommunsSontInclus) {
    // Shared blocks are looked for in a subfolder of the templates folder, which a new temporary
    // folder does not have.
    ASSERT_TRUE(QDir(modeles.path()).mkpath(QStringLiteral("communs")));
    QFile bloc(modeles.filePath(QStringLiteral("communs/facture.html")));
    ASSERT_TRUE(bloc.open(QIODevice::WriteOnly));
    bloc.write("[{{Numero_facture}}]");
    // The file object lives until the end of the test, so it must be closed here for the block to
    // be on disk when the report reads it.
    bloc.close();
    modele(QStringLiteral("Facture du loyer"), "{{#lignes}}{{> facture}}{{/lignes}}");
    // The block names a field of the invoice; « [3-1] » shows that it was filled from the record
    // around it.
    EXPECT_EQ(html(6, QStringLiteral("{Etat_facture_loyer.Numero facture}='3-1'")),
              QStringLiteral("[3-1]"));

    modele(QStringLiteral("Facture du loyer"), "{{#lignes}}{{> absent}}{{/lignes}}");
    try {
        html(6);
        ADD_FAILURE() << "un bloc absent doit arrêter l'état";
    } catch (const LogeraError& e) {
        // The message must give the name of the file to add, not merely say that the report
        // failed.
        EXPECT_TRUE(e.description().contains(QStringLiteral("absent.html")))
            << e.description().toStdString();
    }
}

TEST_F(Etats_, NumeroHorsTableOuModeleAbsentEchouent) {
    // 0 and one past the last number lie just outside the table of reports, on either side.
    EXPECT_THROW(html(0), LogeraError);
    EXPECT_THROW(html(Etats::NombreEtats + 1), LogeraError);
    EXPECT_THROW(html(6), LogeraError); // no template written in the folder
}

// A body to cut and the bodies expected from it, in order; the test wraps both in the same head
// and end.
struct CasParties {
    const char* nom;
    const char* corps;
    QStringList parties; // the body of each part
};

// A report is cut before each element of the body's top level that asks
// for a new page, and nowhere else; each part stands alone, without the
// break that would leave its first page blank.
TEST(PartiesDocument, CoupeAuxSautsDePageDuPremierNiveau) {
    // The cases settle where a cut may fall. A break on a table row is below the top level and
    // stays untouched. br, hr and a div inside a comment open nothing, so they must not upset the
    // count of levels. A break on the first element makes no cut and keeps its style, since
    // nothing comes before it. Where a cut is made, just the break is taken out: « color: red;
    // page-break-before: always » becomes « color: red; », with its last space.
    const CasParties cas[] = {
        {"sans saut", "<p>a</p><p>b</p>", {QStringLiteral("<p>a</p><p>b</p>")}},
        {"deux factures",
         "<table><tr><td>1</td></tr></table><table style=\"page-break-before: always\"><tr><td>2"
         "</td></tr></table>",
         {QStringLiteral("<table><tr><td>1</td></tr></table>"),
          QStringLiteral("<table style=\"\"><tr><td>2</td></tr></table>")}},
        {"saut dans un tableau",
         "<table><tr><td>1</td></tr><tr style=\"page-break-before: always\"><td>2</td></tr>"
         "</table>",
         {QStringLiteral("<table><tr><td>1</td></tr><tr style=\"page-break-before: always\">"
                         "<td>2</td></tr></table>")}},
        {"balises vides et commentaire",
         "<p>a<br>b</p><!-- <div> --><hr><div style=\"color: red; page-break-before: always\">c"
         "</div>",
         {QStringLiteral("<p>a<br>b</p><!-- <div> --><hr>"),
          QStringLiteral("<div style=\"color: red; \">c</div>")}},
        {"saut sur le premier élément",
         "<div style=\"page-break-before: always\">a</div>",
         {QStringLiteral("<div style=\"page-break-before: always\">a</div>")}},
    };
    const QString tete = QStringLiteral("<html><head><title>t</title></head><body style=\"x\">");
    const QString fin = QStringLiteral("</body></html>");
    for (const CasParties& c : cas) {
        QStringList attendues;
        // Each part is a whole page: it repeats the head, with its title and the style of the
        // body, and closes the same tags.
        for (const QString& corps : c.parties)
            attendues << tete + corps + fin;
        const Etats::DecoupageParties decoupage(tete + QString::fromUtf8(c.corps) + fin);
        QStringList parties;
        for (int i = 0; i < decoupage.nombre(); ++i)
            parties << decoupage.partie(i);
        // Comparing the lists checks the number of parts along with their texts, so a cut too many
        // or too few fails too.
        EXPECT_EQ(parties, attendues) << c.nom;
    }
}

} // namespace

#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "reports/documentetat.h"
#include "reports/formulesimpression.h"
#include "reports/lignesetat.h"
#include "reports/valeursnommees.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

namespace FI = FormulesImpression;

// A demo base with a year of rent invoices and an establishment whose name
// holds an apostrophe.
class OptionsImpression_ : public FacturesDemo {
protected:
    void SetUp() override {
        FacturesDemo::SetUp();
        Sql::executer(base.db(),
                      QStringLiteral("UPDATE Etablissement SET Libelle = 'Lycée Jean d''Alembert' "
                                     "WHERE Libelle = 'Lycée Victor Hugo'"));
    }

    qsizetype compte(const QString& sql, const QVariantList& valeurs) {
        return Sql::valeur(base.db(), sql, valeurs).toLongLong();
    }
};

struct CasFormule {
    const char* nom;
    QString formule;
    const char* attendue; // the exact text the report runner receives
    int numero;
    const char* sql; // the same selection, counted on the record source
    QVariantList valeurs;
};

// Each option gives the formula the runner expects, and that formula
// selects on the record source what the option says, an apostrophe in the
// establishment's name included.
TEST_F(OptionsImpression_, ChaqueOptionSelectionneCeQuElleDit) {
    const QString alembert = QStringLiteral("Lycée Jean d'Alembert");
    const QString jaures = QStringLiteral("Collège Jean Jaurès");
    const CasFormule cas[] = {
        {"registre, toutes les personnes",
         FI::registre(0, alembert),
         "{Registre_des_prestations_en_nature.Libelle}='Lycée Jean d''Alembert'",
         3,
         "SELECT count(*) FROM [Registre des prestations en nature] WHERE Libelle = ?",
         {alembert}},
        {"registre, C.N.A.S.",
         FI::registre(1, alembert),
         "{Registre_des_prestations_en_nature.Attribut}>0 AND "
         "{Registre_des_prestations_en_nature.Libelle}='Lycée Jean d''Alembert'",
         3,
         "SELECT count(*) FROM [Registre des prestations en nature] WHERE Attribut > 0 AND "
         "Libelle = ?",
         {alembert}},
        {"registre, C.O.P. et C.U.S.",
         FI::registre(2, alembert),
         "{Registre_des_prestations_en_nature.Attribut}<=0 AND "
         "{Registre_des_prestations_en_nature.Libelle}='Lycée Jean d''Alembert'",
         3,
         "SELECT count(*) FROM [Registre des prestations en nature] WHERE Attribut <= 0 AND "
         "Libelle = ?",
         {alembert}},
        {"extrait, toutes les personnes",
         FI::extraitRegistre(0, alembert),
         "{Decompte_des_prestations_servies.Libelle}='Lycée Jean d''Alembert'",
         9,
         "SELECT count(*) FROM [Decompte des prestations servies] WHERE Libelle = ?",
         {alembert}},
        {"extrait, C.N.A.S. de tout établissement",
         FI::extraitRegistre(1, alembert),
         "{Decompte_des_prestations_servies.Attribut}>0",
         9,
         "SELECT count(*) FROM [Decompte des prestations servies] WHERE Attribut > 0",
         {}},
        {"déclaration, personnels de la Région",
         FI::declarationAvantages(2, jaures),
         "{Etat_recapitulatif_des_avantages_en_natures.Rattachement}='Région' "
         "AND{Etat_recapitulatif_des_avantages_en_natures.Libelle}='Collège Jean Jaurès'",
         4,
         "SELECT count(*) FROM [Etat recapitulatif des avantages en natures] WHERE "
         "Rattachement = 'Région' AND Libelle = ?",
         {jaures}},
        {"déclaration, personnes d'Etat",
         FI::declarationAvantages(1, alembert),
         "{Etat_recapitulatif_des_avantages_en_natures.Rattachement}='Etat' "
         "AND{Etat_recapitulatif_des_avantages_en_natures.Libelle}='Lycée Jean d''Alembert'",
         4,
         "SELECT count(*) FROM [Etat recapitulatif des avantages en natures] WHERE "
         "Rattachement = 'Etat' AND Libelle = ?",
         {alembert}},
        {"factures réglées",
         FI::recapLoyer(1),
         "{Etat_recap_facture_loyer.Regle}=true",
         13,
         "SELECT count(*) FROM [Etat recap facture loyer] WHERE Regle <> 0",
         {}},
        {"factures non réglées",
         FI::recapLoyer(2),
         "{Etat_recap_facture_loyer.Regle}=false",
         13,
         "SELECT count(*) FROM [Etat recap facture loyer] WHERE Regle = 0",
         {}},
        {"toutes les factures",
         FI::recapLoyer(0),
         "",
         13,
         "SELECT count(*) FROM [Etat recap facture loyer]",
         {}},
        {"contrat d'une personne",
         FI::contrat(17, 3),
         "{Contrat_cnas.Code personnel}=3",
         17,
         "SELECT count(*) FROM [Contrat cnas] WHERE [Code personnel] = 3",
         {}},
        {"conventions de tout le monde",
         FI::contrat(20, 0),
         "",
         20,
         "SELECT count(*) FROM [Contrat cop]",
         {}},
        {"quittances de mars",
         FI::mois(15, 3),
         "{Etat_quittance_loyer.Mois}=3",
         15,
         "SELECT count(*) FROM [Etat quittance loyer] WHERE Mois = 3",
         {}},
        {"factures de tous les mois",
         FI::mois(6, 0),
         "",
         6,
         "SELECT count(*) FROM [Etat facture loyer]",
         {}},
    };
    for (const CasFormule& c : cas) {
        EXPECT_EQ(c.formule, QString::fromUtf8(c.attendue)) << c.nom;
        const Etats::LignesEtat l = Etats::lireLignes(base.db(), *Etats::etat(c.numero), c.formule);
        const qsizetype attendu = compte(QString::fromUtf8(c.sql), c.valeurs);
        EXPECT_EQ(l.lignes.size(), attendu) << c.nom;
        EXPECT_GT(attendu, 0) << c.nom
                              << " : le cas ne sélectionne rien sur la base de démonstration";
    }
    EXPECT_EQ(FI::mois(5, 2), QStringLiteral("{Etat_facture_chauffage.Periode}=2"));
}

struct CasInterrupteurs {
    bool detaillee;
    bool delai;
    bool detailImprime;
    bool delaiImprime;
};

// The rent invoice prints its unpaid-invoices detail and its payment
// deadline as the two global switches say, on the installed template.
TEST_F(OptionsImpression_, LesInterrupteursDeLaFactureCachentCeQuIlsNomment) {
    const CasInterrupteurs cas[] = {
        {true, true, true, true},
        {false, true, false, true},
        {true, false, true, false},
        {false, false, false, false},
    };
    for (const CasInterrupteurs& c : cas) {
        Sql::executer(base.db(),
                      QStringLiteral("UPDATE Constantes SET Facture_loyer_detaille = ?, "
                                     "Affiche_delai_paiement = ?"),
                      {c.detaillee ? -1 : 0, c.delai ? -1 : 0});
        Etats::DemandeEtat demande{6, FI::mois(6, 3), Etats::valeursNommees(base.db(), 6),
                                   QDate(2027, 1, 2)};
        EXPECT_EQ(demande.valeurs.value(QStringLiteral("SUPRESSION_SUBREPORT")),
                  c.detaillee ? QStringLiteral("false") : QStringLiteral("true"));
        const QString html =
            Etats::composer(base.db(), demande, QStringLiteral(LOGERA_RAPPORTS)).html;
        const std::string contexte = std::to_string(c.detaillee) + "/" + std::to_string(c.delai);
        EXPECT_EQ(html.contains(QStringLiteral("Factures restant à régler")), c.detailImprime)
            << contexte;
        EXPECT_EQ(html.contains(QStringLiteral("À régler au plus tard")), c.delaiImprime)
            << contexte;
        EXPECT_TRUE(html.contains(QStringLiteral("FACTURE DE LOYER")));
    }
}

// The contracts' dates reach their templates as quoted texts; other reports
// receive no value, so nothing of a contract run carries over.
TEST_F(OptionsImpression_, LesDatesDesContratsSontDesTextesCites) {
    const Etats::DatesContrat dates{QDate(2026, 9, 3), QDate(2026, 6, 30)};
    const QMap<QString, QString> concession = Etats::valeursNommees(base.db(), 17, dates);
    EXPECT_EQ(concession.value(QStringLiteral("DATE_CA")), QStringLiteral("'03/09/2026'"));
    EXPECT_EQ(concession.value(QStringLiteral("DATE_PROPOSITION")), QStringLiteral("'30/06/2026'"));
    const QMap<QString, QString> convention = Etats::valeursNommees(base.db(), 20, dates);
    EXPECT_EQ(convention.keys(), QStringList{QStringLiteral("DATE_CA")});
    EXPECT_TRUE(Etats::valeursNommees(base.db(), 16, dates).isEmpty());
}

} // namespace

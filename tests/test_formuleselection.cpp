// The reports' selection formulas: parsed, turned into a condition on the
// record source's columns with every value bound, refused with the
// position when they do not parse.
#include "benefits/recalcul.h"
#include "db/sql.h"
#include "fixture.h"
#include "reports/formuleselection.h"
#include "reports/tableetats.h"

namespace {

using FormuleSelection::traduire;

const QStringList Colonnes = {QStringLiteral("Libelle"),
                              QStringLiteral("Attribut"),
                              QStringLiteral("Rattachement"),
                              QStringLiteral("Regle"),
                              QStringLiteral("Code personnel"),
                              QStringLiteral("Code établissement"),
                              QStringLiteral("Mois")};

struct CasFormule {
    const char* nom;
    const char* formule;
    const char* condition;
    QVariantList valeurs;
};

void PrintTo(const CasFormule& c, std::ostream* os) {
    *os << c.nom;
}

class Formule : public ::testing::TestWithParam<CasFormule> {};

TEST_P(Formule, DevientUneConditionAvecSesValeursLiees) {
    const CasFormule& c = GetParam();
    const FormuleSelection::Condition r =
        traduire(QString::fromUtf8(c.formule), QStringLiteral("S"), Colonnes);
    EXPECT_EQ(r.texte.toStdString(), std::string(c.condition));
    EXPECT_EQ(r.valeurs, c.valeurs);
}

INSTANTIATE_TEST_SUITE_P(
    Formes, Formule,
    ::testing::Values(CasFormule{"vide", "", "", {}}, CasFormule{"espaces_seuls", "   ", "", {}},
                      CasFormule{"texte_avec_apostrophe_doublee",
                                 "{S.Libelle}='Lycée Jean d''Alembert'",
                                 "([Libelle] = ?)",
                                 {QStringLiteral("Lycée Jean d'Alembert")}},
                      CasFormule{"texte_entre_guillemets",
                                 "{S.Libelle}=\"Lycée \"\"Ampère\"\"\"",
                                 "([Libelle] = ?)",
                                 {QStringLiteral("Lycée \"Ampère\"")}},
                      CasFormule{"et",
                                 "{S.Attribut}>0 AND {S.Libelle}='X'",
                                 "(([Attribut] > ?) AND ([Libelle] = ?))",
                                 {qlonglong(0), QStringLiteral("X")}},
                      CasFormule{"et_colle_a_l_accolade",
                                 "{S.Rattachement}='Etat' AND{S.Libelle}='X'",
                                 "(([Rattachement] = ?) AND ([Libelle] = ?))",
                                 {QStringLiteral("Etat"), QStringLiteral("X")}},
                      CasFormule{"ou_non_parentheses",
                                 "NOT ({S.Attribut}<=0 or {S.Attribut}>=10)",
                                 "NOT (([Attribut] <= ?) OR ([Attribut] >= ?))",
                                 {qlonglong(0), qlonglong(10)}},
                      // The most deeply nested term of a chain comes first, with its
                      // values.
                      CasFormule{"et_plus_fort_que_ou_non_plus_fort_que_et",
                                 "{S.Mois}=1 OR NOT {S.Regle} AND ((({S.Mois}=2)))",
                                 "((NOT ([Regle] <> 0) AND ([Mois] = ?)) OR ([Mois] = ?))",
                                 {qlonglong(2), qlonglong(1)}},
                      CasFormule{"vrai", "{S.Regle}=true", "([Regle] = ?)", {-1}},
                      CasFormule{"faux", "{S.Regle}=False", "([Regle] = ?)", {0}},
                      CasFormule{"champ_avec_espace",
                                 "{S.Code personnel}=12",
                                 "([Code personnel] = ?)",
                                 {qlonglong(12)}},
                      CasFormule{"champ_accentue_et_espaces",
                                 "{S.Code établissement} = 3",
                                 "([Code établissement] = ?)",
                                 {qlonglong(3)}},
                      CasFormule{"casse_du_champ", "{s.MOIS}<>2.5", "([Mois] <> ?)", {2.5}},
                      CasFormule{
                          "nombre_negatif", "{S.Attribut}>-1", "([Attribut] > ?)", {qlonglong(-1)}},
                      CasFormule{"injection_reste_une_valeur",
                                 "{S.Libelle}='x'' OR 1=1 --'",
                                 "([Libelle] = ?)",
                                 {QStringLiteral("x' OR 1=1 --")}},
                      CasFormule{"champ_booleen_seul", "{S.Regle}", "([Regle] <> 0)", {}}),
    [](const auto& info) { return std::string(info.param.nom); });

struct CasRefus {
    const char* nom;
    const char* formule;
    int position;
    const char* raison;
};

TEST(FormuleRefusee, NommeLaPosition) {
    const CasRefus cas[] = {
        {"autre_source", "{Autre.Mois}=1", 1, "n'est pas celle de l'état"},
        {"champ_inconnu", "{S.Inconnu}=1", 1, "n'est pas un champ de S"},
        {"valeur_manquante", "{S.Mois}=", 10, "une valeur ou un champ est attendu"},
        {"texte_non_ferme", "{S.Libelle}='x", 13, "le texte n'est pas fermé"},
        {"en_trop", "{S.Mois}=1 1", 12, "est en trop"},
        {"point_virgule", "{S.Mois}=1; DROP TABLE Personnel", 11, "est en trop"},
        {"parenthese", "({S.Mois}=1", 12, "une parenthèse fermante est attendue"},
        {"accolade", "{S.Mois=1", 1, "l'accolade du champ n'est pas fermée"},
        {"sans_source", "{Mois}=1", 1, "{Source.Champ}"},
        {"mot_inconnu", "Mois=1", 1, "n'est ni un champ ni une valeur"},
        {"sans_operateur", "'a' 'b'", 5, "un opérateur de comparaison est attendu"},
        {"et_sans_suite", "{S.Mois}=1 AND", 15, "une condition est attendue"},
    };
    for (const CasRefus& c : cas) {
        SCOPED_TRACE(c.nom);
        try {
            traduire(QString::fromUtf8(c.formule), QStringLiteral("S"), Colonnes);
            ADD_FAILURE() << "acceptée";
        } catch (const FormuleSelection::FormuleIncorrecte& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("(position %1)").arg(c.position)))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.raison)))
                << e.description().toStdString();
        }
    }
}

// A formula nested or chained beyond what the engine takes is refused by
// the parser itself, at the position where it goes too deep, however long
// it is: never a crash, never the engine's own error.
TEST(FormuleRefusee, TropImbriqueeOuTropLongue) {
    const auto repeter = [](const char* motif, int fois) {
        QString r;
        for (int i = 0; i < fois; ++i)
            r += QString::fromUtf8(motif);
        return r;
    };
    const QString c = QStringLiteral("{S.Mois}=1");
    const struct {
        const char* nom;
        QString formule;
        int position;
        const char* raison;
    } cas[] = {
        {"parentheses_51", repeter("(", 51) + c + repeter(")", 51), 51,
         "trop de parenthèses ou de NOT imbriqués (50 au plus)"},
        {"parentheses_100000", repeter("(", 100000) + c, 51, "trop de parenthèses"},
        {"not_51", repeter("NOT ", 51) + c, 201, "trop de parenthèses ou de NOT"},
        {"et_en_chaine", c + repeter(" AND {S.Mois}=1", 600), 11 + 499 * 15,
         "trop longue ou trop imbriquée (500 niveaux"},
        {"ou_en_chaine_imbriquee",
         repeter("(", 49) + c + repeter(" OR {S.Mois}=1)", 49) + repeter(" OR {S.Mois}=1", 500), 0,
         "trop longue ou trop imbriquée"},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.nom);
        try {
            traduire(k.formule, QStringLiteral("S"), Colonnes);
            ADD_FAILURE() << "acceptée";
        } catch (const FormuleSelection::FormuleIncorrecte& e) {
            if (k.position > 0) {
                EXPECT_TRUE(
                    e.description().contains(QStringLiteral("(position %1)").arg(k.position)))
                    << e.description().toStdString();
            }
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(k.raison)))
                << e.description().toStdString();
        }
    }
}

TEST(TableDesEtats, NumerosTitresEtSources) {
    EXPECT_FALSE(Etats::etat(0));
    EXPECT_FALSE(Etats::etat(22));
    for (int n = 1; n <= 21; ++n)
        EXPECT_TRUE(Etats::etat(n)) << n;
    EXPECT_EQ(Etats::etat(2)->fichier, QStringLiteral("Decompte des prestations services"));
    EXPECT_EQ(Etats::etat(2)->titre, QStringLiteral("Decompte des prestations servies"));
    EXPECT_EQ(Etats::etat(19)->titre,
              QStringLiteral("Etat recapitulatif des avantages en natures indivuelle."));
    EXPECT_EQ(Etats::etat(Etats::EtatRelances)->source, QStringLiteral("Relances des impayés"));
    EXPECT_EQ(Etats::nomDansLesFormules(Etats::etat(6)->source),
              QStringLiteral("Etat_facture_loyer"));
}

// On a working file: the formula selects the rows its callers mean, an
// establishment's apostrophe included.
TEST(FormuleSurLaBase, SelectionneLesLignesDeLaSource) {
    BaseTemporaire base(30, 2024);
    ASSERT_FALSE(Declarations::recalculerTout(base.db()).interrompu);
    Sql::executer(base.db(), QStringLiteral("UPDATE Etablissement SET Libelle = 'Lycée Jean "
                                            "d''Alembert' WHERE [Code établissement] = 1"));
    struct Cas {
        int etat;
        QString formule;
        QString verification; // the same selection written directly
    };
    const Cas cas[] = {
        {3, QStringLiteral("{Registre_des_prestations_en_nature.Libelle}='Lycée Jean d''Alembert'"),
         QStringLiteral("Libelle = 'Lycée Jean d''Alembert'")},
        {3,
         QStringLiteral("{Registre_des_prestations_en_nature.Attribut}>0 AND "
                        "{Registre_des_prestations_en_nature.Libelle}='Lycée Jean d''Alembert'"),
         QStringLiteral("Attribut > 0 AND Libelle = 'Lycée Jean d''Alembert'")},
        {9, QStringLiteral("{Decompte_des_prestations_servies.Attribut}<=0"),
         QStringLiteral("Attribut <= 0")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.formule.toStdString());
        const QString source = Etats::etat(c.etat)->source;
        const FormuleSelection::Condition condition = traduire(
            c.formule, Etats::nomDansLesFormules(source), Sql::colonnes(base.db(), source));
        const int lignes =
            Sql::valeur(
                base.db(),
                QStringLiteral("SELECT count(*) FROM [%1] WHERE %2").arg(source, condition.texte),
                condition.valeurs)
                .toInt();
        const int attendues =
            Sql::valeur(
                base.db(),
                QStringLiteral("SELECT count(*) FROM [%1] WHERE %2").arg(source, c.verification))
                .toInt();
        EXPECT_EQ(lignes, attendues);
        EXPECT_GT(lignes, 0);
    }

    // At the parser's limits the engine still runs the condition: 49
    // conditions each nesting the next, around a chain of 400; 50 NOTs.
    const QString terme = QStringLiteral("{Etat_facture_loyer.Mois}>=1");
    QString imbriquee = terme;
    for (int i = 0; i < 399; ++i)
        imbriquee += QStringLiteral(" AND ") + terme;
    for (int i = 0; i < 49; ++i)
        imbriquee = (i % 2 ? QStringLiteral("%1 AND (%2)") : QStringLiteral("%1 OR (%2)"))
                        .arg(terme, imbriquee);
    const QString source = Etats::etat(6)->source;
    for (const QString& limite : {imbriquee, QStringLiteral("NOT ").repeated(50) + terme}) {
        const FormuleSelection::Condition condition = traduire(
            limite, QStringLiteral("Etat_facture_loyer"), Sql::colonnes(base.db(), source));
        EXPECT_NO_THROW(Sql::valeur(
            base.db(),
            QStringLiteral("SELECT count(*) FROM [%1] WHERE %2").arg(source, condition.texte),
            condition.valeurs));
    }
}

} // namespace

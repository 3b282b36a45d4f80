#include "common/session.h"
#include "db/sql.h"
#include "fixture.h"
#include "reports/compositionentranches.h"
#include "reports/documentetat.h"
#include "reports/partiesdocument.h"
#include "reports/tableetats.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

class CompositionEnTranches_ : public FacturesDemo {
protected:
    static QStringList parties(const Etats::DocumentEtat& document) {
        QStringList r;
        for (int i = 0; i < document.parties->nombre(); ++i)
            r << document.parties->partie(i);
        return r;
    }
};

// Whatever the report, its parts composed a few records at a time are
// those of its whole text, cut: the same pages, the first record without
// its break, the text before and after the records where they belong.
// The reports that print a record a page are composed in slices.
TEST_F(CompositionEnTranches_, LesPartiesSontCellesDuTexteEntier) {
    const QString dossier = QStringLiteral(LOGERA_RAPPORTS);
    int enTranches = 0;
    for (int numero = 1; numero <= Etats::NombreEtats; ++numero) {
        for (const QString& formule : {QString(), QStringLiteral("{Etat_facture_loyer.Mois}=13")}) {
            if (!formule.isEmpty() && numero != 6)
                continue;
            const Etats::DemandeEtat demande{numero, formule, {}, QDate(2026, 3, 1)};
            const Etats::DocumentEtat entier = Etats::composer(base.db(), demande, dossier);
            const Etats::DocumentEtat enParties =
                Etats::composerEnParties(base.db(), demande, dossier);
            EXPECT_EQ(enParties.titre, entier.titre) << numero;
            EXPECT_EQ(enParties.paysage, entier.paysage) << numero;
            EXPECT_EQ(parties(enParties), parties(entier))
                << numero << " " << formule.toStdString();
            if (enParties.html.isEmpty())
                ++enTranches;
        }
    }
    // Rent, heating and TEOM invoices, extracts, receipts, contracts...
    EXPECT_GE(enTranches, 8);
    const Etats::DocumentEtat loyers =
        Etats::composerEnParties(base.db(), {6, {}, {}, QDate(2026, 3, 1)}, dossier);
    EXPECT_TRUE(loyers.html.isEmpty());
    EXPECT_GT(loyers.parties->nombre(), 2 * Etats::CompositionEnTranches::Taille);
}

struct CasDecoupe {
    const char* nom;
    const char* modele;
    const char* bloc; // the one block it includes, {{> bloc}}
    bool enTranches;
};

// Only a template whose records each start a page, and nothing else does,
// is composed in slices; any other is composed whole.
TEST(ModeleEnTranches, SeulUnEnregistrementParPageSeCompose) {
    const char* const saut = R"(<table{{^premier}} style="page-break-before: always"{{/premier}}>)";
    const auto avec = [saut](const char* texte) {
        return QString::fromUtf8(texte).replace(QStringLiteral("SAUT"), QString::fromUtf8(saut));
    };
    const CasDecoupe cas[] = {
        {"une facture par page",
         "<html><body>\n{{#lignes}}\nSAUT<tr><td>{{Nom}}</td></tr></table>\n{{/lignes}}\n"
         "{{^lignes}}<p>Aucune</p>{{/lignes}}\n</body></html>",
         "", true},
        {"balises dans la ligne",
         "<html><body>{{#lignes}}SAUT<tr><td>{{> bloc}}</td></tr></table>{{/lignes}}</body></html>",
         "<b>{{Nom}}</b>", true},
        {"pas de saut de page", "<html><body>{{#lignes}}<p>{{Nom}}</p>{{/lignes}}</body></html>",
         "", false},
        {"un autre saut dans l'enregistrement",
         "<html><body>{{#lignes}}SAUT</table><p style=\"page-break-before: always\">annexe</p>"
         "{{/lignes}}</body></html>",
         "", false},
        {"un saut dans un bloc",
         "<html><body>{{#lignes}}SAUT</table>{{> bloc}}{{/lignes}}</body></html>",
         "<p style=\"page-break-before: always\">annexe</p>", false},
        {"une page de garde",
         "<html><body><p>garde</p><p style=\"page-break-before: always\"></p>{{#lignes}}SAUT"
         "</table>{{/lignes}}</body></html>",
         "", false},
        {"deux fois les lignes",
         "<html><body>{{#lignes}}SAUT</table>{{/lignes}}{{#lignes}}<p>{{Nom}}</p>{{/lignes}}"
         "</body></html>",
         "", false},
        {"les lignes dans une section",
         "<html><body>{{#groupes}}{{#lignes}}SAUT</table>{{/lignes}}{{/groupes}}</body></html>", "",
         false},
        {"délimiteurs changés",
         "<html><body>{{=<% %>=}}<%#lignes%>SAUT</table><%/lignes%></body></html>", "", false},
        {"sans corps", "{{#lignes}}SAUT</table>{{/lignes}}", "", false},
    };
    for (const CasDecoupe& c : cas) {
        Etats::BlocsCommuns blocs;
        if (*c.bloc)
            blocs.append({QStringLiteral("bloc"), QString::fromUtf8(c.bloc)});
        EXPECT_EQ(Etats::ModeleEnTranches::decouper(avec(c.modele), blocs).has_value(),
                  c.enTranches)
            << c.nom;
    }
}

// A value that prints a page break of its own (printed raw) stays in its
// record's part, which lays it out on a page of its own: every record
// remains one part, and no page after it is shifted to another record.
TEST_F(CompositionEnTranches_, UneValeurQuiSauteUnePageResteDansSonEnregistrement) {
    QTemporaryDir modeles;
    QFile f(modeles.filePath(QStringLiteral("Facture du loyer.html")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<html><body>
{{#lignes}}
<div{{^premier}} style="page-break-before: always"{{/premier}}>{{Numero_facture}}</div>{{{Nom}}}
{{/lignes}}
</body></html>)");
    f.close();
    Sql::executer(base.db(), QStringLiteral("UPDATE Personnel SET Nom = '<p style=\"page-break-"
                                            "before: always\">suite</p>'"));
    const Etats::DocumentEtat document =
        Etats::composerEnParties(base.db(), {6, {}, {}, QDate(2026, 3, 1)}, modeles.path());
    const qsizetype factures =
        Sql::valeur(base.db(), QStringLiteral("SELECT count(*) FROM [Etat facture loyer]"))
            .toLongLong();
    ASSERT_GT(factures, Etats::CompositionEnTranches::Taille);
    ASSERT_EQ(document.parties->nombre(), factures);
    for (const int i : {0, 1, Etats::CompositionEnTranches::Taille, int(factures) - 1}) {
        const QString partie = document.parties->partie(i);
        EXPECT_EQ(partie.count(QStringLiteral("<div")), 1) << i;
        EXPECT_EQ(partie.count(QStringLiteral("suite")), 1) << i;
        EXPECT_EQ(partie.count(QStringLiteral("page-break-before")), 1) << i;
    }
}

} // namespace

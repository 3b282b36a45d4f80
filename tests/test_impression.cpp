/*
 * Exercises the printing side of the application through real windows: reports opening in
 * previews, the option dialogs in front of them, CSV and PDF output, and the sizing of large
 * windows. The fixture gives its tests a fresh session bound to a temporary demo base, and a
 * message recorder that the tests read to learn what the user would have been told. Tests using
 * the fixture open a report with Impression or by clicking in a dialog, then look for visible
 * previews among the top-level widgets. Where a window opens and must be answered during a click
 * or trigger, its handler is registered first. Recorded messages and open previews accumulate, so
 * tests running several cases clear them between cases.
 */
#include "common/session.h"
#include "common/ui/placementfenetre.h"
#include "common/ui/saisiedate.h"
#include "db/sql.h"
#include "fenetresmodales.h"
#include "fixture.h"
#include "messagesenregistres.h"
#include "reports/tableetats.h"
#include "reports/ui/apercuetat.h"
#include "reports/ui/enregistrementpdf.h"
#include "reports/ui/etatcontrat.h"
#include "reports/ui/feuillesapercu.h"
#include "reports/ui/impression.h"
#include "reports/ui/optionsimpression.h"
#include "shell/chargementsession.h"
#include "shell/ui/frmmain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <vector>

namespace {

// The previews open as windows of their own.
QList<ApercuEtat*> apercus() {
    // Filtering on visibility leaves out a preview that has been closed but whose object still
    // exists, so an empty list means nothing is on screen.
    QList<ApercuEtat*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<ApercuEtat*>(w); a && a->isVisible())
            r << a;
    return r;
}

// The preview's pages once all are counted; 0 when they are not in time.
int pagesComptees(const ApercuEtat* apercu) {
    // The wait keeps the event loop running, which lets the count progress while this function
    // blocks, for 30 seconds at most. Callers expect at least one page, so the 0 of a timeout
    // fails their checks.
    if (!QTest::qWaitFor([apercu] { return apercu->pagesToutesComptees(); }, 30000))
        return 0;
    return apercu->pages();
}

// The loop runs over a list built beforehand, so closing a window does not disturb the iteration.
// Pending events are then processed before the caller looks at the windows again.
void fermerApercus() {
    for (ApercuEtat* a : apercus())
        a->close();
    QApplication::processEvents();
}

// A demo base with a year of rent invoices, French formats.
class Impression_ : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, so that the connection name and the locale are set on the new
        // session and nothing carries over from an earlier test.
        Session::reinitialiser();
        Session::courante().Connexion = base.nomConnexion();
        Session::courante().appliquerLocale(QLocale(QLocale::French, QLocale::France),
                                            QStringLiteral("€"));
        DonneesDemo::creer(base.db(), {6, 2026, DonneesDemo::Options().graine}, QDate(2027, 1, 1));
    }
    void TearDown() override {
        // Previews go before the session is reset, and before the fixture's base, which is
        // destroyed only after TearDown has returned.
        fermerApercus();
        Session::reinitialiser();
    }

    // The standard box of a failed run, and nothing opened.
    void attendreEchec(const std::string& cas) {
        // A fatal assertion here leaves this helper only, not the calling test. It also guards the
        // front() below against an empty list.
        ASSERT_EQ(messages.recus.size(), 1u) << cas;
        const QString texte = messages.recus.front().texte;
        EXPECT_TRUE(texte.contains(QStringLiteral("Procédure : Impression"))) << cas;
        EXPECT_TRUE(texte.contains(QStringLiteral("Module : Declarations"))) << cas;
        EXPECT_TRUE(apercus().isEmpty()) << cas;
        // Emptying the list lets the next case expect exactly one message again; without it, a
        // second failure would be counted as two.
        messages.recus.clear();
    }

    // Declared before the recorder, so the base is built first and destroyed last.
    BaseTemporaire base{-1, 2026};
    MessagesEnregistres messages;
};

// Every number of the table opens its template in a preview titled as the
// table says.
TEST_F(Impression_, ChaqueNumeroOuvreSonApercu) {
    // Report numbers start at 1 and the last one equals NombreEtats, hence the inclusive bound.
    for (int numero = 1; numero <= Etats::NombreEtats; ++numero) {
        Impression(nullptr, base.db(), numero, {});
        const QList<ApercuEtat*> ouverts = apercus();
        ASSERT_EQ(ouverts.size(), 1) << numero;
        EXPECT_EQ(ouverts.front()->windowTitle(), Etats::etat(numero)->titre) << numero;
        EXPECT_GE(pagesComptees(ouverts.front()), 1) << numero;
        // The streamed text is evaluated only when the expectation fails, that is when the list
        // holds a message, so front() is never called on an empty list.
        EXPECT_TRUE(messages.recus.empty())
            << numero << " : " << messages.recus.front().texte.toStdString();
        messages.recus.clear();
        // Without this the next number would find two previews open and the size check would stop
        // the test.
        fermerApercus();
    }
}

// "Exporter les données" beside printing writes the rows the report prints,
// seen on the report's date: the dunning list dated in the future finds
// every unsettled invoice late.
TEST_F(Impression_, ExporterLesDonneesDeLApercu) {
    // Ten years ahead, anything still unpaid is more than 90 days late. That is what lets the test
    // require the "Plus de 90 jours" amount to equal the whole "Reste du" on each row.
    const QDate dans10Ans = QDate::currentDate().addYears(10);
    Impression(nullptr, base.db(), Etats::EtatRelances, {}, {}, dans10Ans);
    const QList<ApercuEtat*> ouverts = apercus();
    ASSERT_EQ(ouverts.size(), 1);
    auto* action = ouverts.front()->findChild<QAction*>(QStringLiteral("Exporter_donnees"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Exporter les données"));
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("relances.csv"));
    // The answer to the file dialog has to be ready before the trigger, because the file is read
    // as soon as trigger() returns.
    repondreFichier(fichier);
    action->trigger();
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lignes = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    // Splitting on line ends leaves an empty piece after a final line break; removing it keeps the
    // row loop from checking a row that does not exist.
    lignes.removeAll(QString());
    // One heading line and at least one row are needed, otherwise the loop below would pass
    // without comparing anything.
    ASSERT_GE(lignes.size(), 2);
    const QStringList entetes = lignes.takeFirst().split(u';');
    // Columns are found by heading, so their order may change. A missing heading gives -1, which
    // the two assertions below reject.
    const qsizetype reste = entetes.indexOf(QStringLiteral("Reste du"));
    const qsizetype plus90 = entetes.indexOf(QStringLiteral("Plus de 90 jours"));
    ASSERT_GE(reste, 0);
    ASSERT_GE(plus90, 0);
    for (const QString& l : std::as_const(lignes)) {
        const QStringList champs = l.split(u';');
        // value() gives an empty string when a row is too short. This check stops two empty fields
        // from passing as equal amounts on the next line.
        EXPECT_FALSE(champs.value(reste).isEmpty()) << l.toStdString();
        EXPECT_EQ(champs.value(plus90), champs.value(reste)) << l.toStdString();
    }
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_TRUE(messages.recus.front().texte.contains(QStringLiteral("exportée")));
}

TEST_F(Impression_, UnEchecMontreLaBoiteStandardEtNOuvreRien) {
    // The first two cases sit just outside the valid numbers, on either side. The last two use the
    // valid report 6 with a filter that cannot be accepted: one stops after "=", the other carries
    // a second statement after ";".
    Impression(nullptr, base.db(), 0, {});
    attendreEchec("numéro 0");
    Impression(nullptr, base.db(), Etats::NombreEtats + 1, {});
    attendreEchec("numéro après le dernier");
    Impression(nullptr, base.db(), 6, QStringLiteral("{Etat_facture_loyer.Mois="));
    attendreEchec("formule incomplète");
    Impression(nullptr, base.db(), 6, QStringLiteral("{Etat_facture_loyer.Mois}=1; DROP TABLE x"));
    attendreEchec("formule suivie d'une instruction");
}

// The contract dialog lists everyone first, then each person the contract
// concerns; it stays open after "OK", which prints again with the same
// options.
TEST_F(Impression_, LeDialogueDeContratResteOuvert) {
    EtatContrat dialogue(EtatContrat::Genre::Concession, base.db());
    auto* liste = dialogue.findChild<QComboBox*>(QStringLiteral("Liste_personnel"));
    ASSERT_NE(liste, nullptr);
    // The expected number of people comes straight from the base, so the test follows the demo
    // data instead of a fixed figure. The list must hold one more line, for "Tout le monde (0)";
    // with 12 people concerned it would have 13.
    const qsizetype concernes =
        Sql::valeur(base.db(), QStringLiteral("SELECT count(*) FROM Personnel WHERE Attribut > 0"))
            .toLongLong();
    ASSERT_GT(concernes, 0);
    EXPECT_EQ(liste->count(), concernes + 1);
    EXPECT_EQ(liste->itemText(0), QStringLiteral("Tout le monde (0)"));
    EXPECT_EQ(liste->currentIndex(), 0);
    EXPECT_TRUE(liste->itemText(1).endsWith(u')'));
    for (const char* nom : {"Date_proposition", "Date_conseil"})
        EXPECT_EQ(dialogue.findChild<SaisieDate*>(QString::fromLatin1(nom))->date(),
                  QDate::currentDate());
    dialogue.show();

    int imprimes = 0;
    for (int fois = 0; fois < 2; ++fois) {
        // Registered again on each pass, ahead of the click that opens the preview. The checks
        // inside run only if a preview appears, which is why the counter is compared with 2 after
        // the loop.
        quandOuverte<ApercuEtat>([&](ApercuEtat* apercu) {
            EXPECT_EQ(apercu->windowTitle(), QStringLiteral("Impression du contrat de concession"));
            ++imprimes;
            apercu->reject();
        });
        dialogue.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    }
    EXPECT_EQ(imprimes, 2);
    EXPECT_TRUE(dialogue.isVisible());
    EXPECT_TRUE(messages.recus.empty());
}

// A date typed whole on the keyboard in a contract dialog is the date its
// report receives, and the date the box shows.
TEST_F(Impression_, LesDialoguesDeContratPrennentLaDateTapee) {
    struct Cas {
        const char* nom;
        EtatContrat::Genre genre;
        int numero;
        std::vector<std::pair<const char*, const char*>> saisies; // box, typed text
        QDate conseil;
        QDate proposition;
    };
    // The typed dates cover both forms, with slashes and as bare digits: "15032027" must be read
    // as day 15, month 03, year 2027. The second dialog is given no proposal date, and its report
    // must receive a null date for it.
    const Cas cas[] = {
        {"concession",
         EtatContrat::Genre::Concession,
         17,
         {{"Date_conseil", "01/10/2026"}, {"Date_proposition", "15032027"}},
         QDate(2026, 10, 1),
         QDate(2027, 3, 15)},
        {"occupation précaire",
         EtatContrat::Genre::OccupationPrecaire,
         20,
         {{"Date_conseil", "01/10/2026"}},
         QDate(2026, 10, 1),
         QDate()},
    };
    for (const Cas& c : cas) {
        // Stays empty until the dialog calls the function, so a click that prints nothing is told
        // apart from one passing wrong values. It is declared before the dialog because the
        // function holds a reference to it.
        std::optional<std::pair<int, Etats::DatesContrat>> recu;
        EtatContrat dialogue(
            c.genre, base.db(), nullptr,
            [&](EtatContrat&, int numero, const QString&, const Etats::DatesContrat& dates) {
                recu = {numero, dates};
            });
        dialogue.show();
        // Focus takes effect only in the active window, so the test waits for activation before
        // moving to a date box and typing.
        QApplication::setActiveWindow(&dialogue);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogue)) << c.nom;
        for (const auto& [nom, texte] : c.saisies) {
            auto* boite = dialogue.findChild<SaisieDate*>(QString::fromLatin1(nom));
            ASSERT_NE(boite, nullptr) << c.nom << " " << nom;
            boite->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(boite, QString::fromLatin1(texte));
            // Tab leaves the box, which ends the entry; the text is compared afterwards, in its
            // dd/MM/yyyy form. Typing "15032027" must therefore show "15/03/2027".
            QTest::keyClick(boite, Qt::Key_Tab);
            // The view makes this a comparison of characters; two plain const char* would be
            // compared by address.
            const QDate attendue =
                QByteArrayView(nom) == "Date_conseil" ? c.conseil : c.proposition;
            EXPECT_EQ(boite->text(), attendue.toString(QStringLiteral("dd/MM/yyyy")))
                << c.nom << " " << nom;
        }
        QTest::mouseClick(dialogue.findChild<QPushButton*>(QStringLiteral("OKButton")),
                          Qt::LeftButton);
        ASSERT_TRUE(recu) << c.nom;
        EXPECT_EQ(recu->first, c.numero) << c.nom;
        EXPECT_EQ(recu->second.conseil, c.conseil) << c.nom;
        EXPECT_EQ(recu->second.proposition, c.proposition) << c.nom;
        EXPECT_TRUE(messages.recus.empty()) << c.nom;
    }
}

// A preview opened from a print-option dialog lies whole, frame included,
// within the available area of the screen the main window is on (the last
// screen, when there are several), large enough to read a page.
TEST_F(Impression_, LApercuTientDansLEcranDeLaFenetrePrincipale) {
    QScreen* ecran = QGuiApplication::screens().constLast();
    const QRect zone = ecran->availableGeometry();
    QMainWindow principale;
    principale.setScreen(ecran);
    // The window starts 40 pixels inside the available area, so it belongs clearly to the chosen
    // screen; the assertion below confirms this before the preview is judged against that screen.
    principale.setGeometry(QRect(zone.topLeft() + QPoint(40, 40), QSize(600, 400)));
    principale.show();
    ASSERT_EQ(principale.screen(), ecran);
    EtatContrat dialogue(EtatContrat::Genre::Concession, base.db(), &principale);
    dialogue.show();

    // Geometry and screen are copied while the preview is still open, since the handler closes it.
    // If no preview opened, the screen pointer would stay null and the comparison with the
    // expected screen would fail.
    QRect cadre;
    QScreen* sien = nullptr;
    quandOuverte<ApercuEtat>([&](ApercuEtat* apercu) {
        cadre = apercu->frameGeometry();
        sien = apercu->screen();
        apercu->reject();
    });
    dialogue.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    EXPECT_EQ(sien, ecran);
    EXPECT_TRUE(zone.contains(cadre)) << "aperçu " << cadre.x() << "," << cadre.y() << " "
                                      << cadre.width() << "x" << cadre.height();
    EXPECT_GE(cadre.height(), zone.height() * 0.8);
}

// The place of a large window: its frame whole within the available area,
// centred, the part asked when the area allows it.
TEST(PlacementFenetre, GeometrieDansLaZoneDisponible) {
    struct Cas {
        const char* nom;
        QRect zone;
        QMargins cadre;
        QSize minimum;
        QRect attendue;
    };
    // The share applies to the frame, and the result is the inner rectangle. In the first case 85%
    // of 1366 x 736 gives a frame of about 1161 x 626; taking off margins of 16 and 40 leaves 1145
    // x 586. Centring puts the frame at 102, 87, and the left and top margins move the inner
    // corner to 110, 119. A larger minimum wins over the share, as with 1200 x 700, but not over
    // the zone: 800 x 600 less its margins leaves 792 x 566.
    const Cas cas[] = {
        {"portable, barre en haut",
         QRect(0, 32, 1366, 736),
         QMargins(8, 32, 8, 8),
         {},
         QRect(110, 119, 1145, 586)},
        {"second écran à droite",
         QRect(1920, 0, 1366, 768),
         QMargins(8, 32, 8, 8),
         {},
         QRect(2030, 89, 1145, 613)},
        {"minimum plus grand que la part", QRect(0, 0, 1366, 768), QMargins(), QSize(1200, 700),
         QRect(83, 34, 1200, 700)},
        {"minimum plus grand que l'écran", QRect(0, 0, 800, 600), QMargins(4, 30, 4, 4),
         QSize(1000, 900), QRect(4, 30, 792, 566)},
    };
    for (const Cas& c : cas) {
        const QRect g = PlacementFenetre::geometrie(c.zone, c.cadre, 0.85, c.minimum);
        EXPECT_EQ(g, c.attendue) << c.nom << " : " << g.x() << "," << g.y() << " " << g.width()
                                 << "x" << g.height();
        // Adding the margins back gives the outer frame. In the last case it covers the zone
        // exactly, which still counts as contained because shared edges are accepted.
        EXPECT_TRUE(c.zone.contains(g.marginsAdded(c.cadre))) << c.nom;
    }
}

// The preview's tool bar follows its pages: once all are counted it says
// how many, the page box goes up to the last, and the view goes to the
// page typed; the keyboard moves through the pages, Escape closes.
TEST_F(Impression_, LApercuSuitSesPages) {
    Impression(nullptr, base.db(), 6, {});
    ASSERT_EQ(apercus().size(), 1);
    ApercuEtat* apercu = apercus().front();
    const int pages = pagesComptees(apercu);
    // With three pages or more, the last page but one differs from both the first and the last, so
    // each move below has a visible effect.
    ASSERT_GT(pages, 2);
    auto* page = apercu->findChild<QSpinBox*>(QStringLiteral("Page"));
    auto* feuilles = apercu->findChild<FeuillesApercu*>(QStringLiteral("Feuilles"));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(feuilles, nullptr);
    EXPECT_EQ(page->maximum(), pages);
    EXPECT_EQ(apercu->findChild<QLabel*>(QStringLiteral("Avancement"))->text(),
              QStringLiteral("%1 pages").arg(QLocale().toString(pages)));
    EXPECT_EQ(page->value(), 1);

    page->setValue(pages - 1);
    // The page box counts from 1 and pageCourante from 0. With 5 pages, typing 4 must give index
    // 3, and the End key then index 4 with 5 in the box.
    EXPECT_EQ(feuilles->pageCourante(), pages - 2);
    QTest::keyClick(feuilles, Qt::Key_End);
    EXPECT_EQ(feuilles->pageCourante(), pages - 1);
    EXPECT_EQ(page->value(), pages);
    QTest::keyClick(feuilles, Qt::Key_Home);
    EXPECT_EQ(page->value(), 1);
    // The sheets on screen draw, footers and all, at any zoom.
    for (const int touche : {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Minus})
        QTest::keyClick(feuilles, static_cast<Qt::Key>(touche));
    // Grabbing renders the widget into an image, so its painting code runs here at the zoom the
    // keys have left.
    EXPECT_FALSE(feuilles->grab().isNull());

    QTest::keyClick(apercu, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(apercus().isEmpty());
}

// "Enregistrer en PDF" in the preview proposes the report's title and day in
// the documents folder, and replaces an existing file only once the user
// has agreed.
TEST_F(Impression_, EnregistrerEnPdf) {
    struct Cas {
        const char* nom;
        bool existe;
        Message::Reponse reponse;
        bool question;
        bool ecrit;
    };
    // The first case keeps the answer "Non" although no question is expected: if one were asked,
    // both the message count and the written file would reveal it.
    const Cas cas[] = {
        {"fichier nouveau", false, Message::Reponse::Non, false, true},
        {"remplacement refusé", true, Message::Reponse::Non, true, false},
        {"remplacement accepté", true, Message::Reponse::Oui, true, true},
    };
    Impression(nullptr, base.db(), 6, {});
    ASSERT_EQ(apercus().size(), 1);
    auto* action = apercus().front()->findChild<QAction*>(QStringLiteral("Enregistrer_pdf"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Enregistrer en PDF"));
    const QString propose = QStringLiteral("Facturation du loyer %1.pdf")
                                .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    for (const Cas& c : cas) {
        // A new folder for each case keeps the PDF written by one from being the existing file of
        // another.
        QTemporaryDir dossier;
        const QString fichier = dossier.filePath(QStringLiteral("loyers.pdf"));
        if (c.existe) {
            // This file object lives only within the block, so "ancien" is flushed and the file
            // closed before the action runs.
            QFile f(fichier);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("ancien");
        }
        messages.recus.clear();
        messages.reponses = {c.reponse};
        QString nomPropose;
        // The handler reads the name while the dialog still shows its own proposal; the file
        // finally chosen is loyers.pdf, in the temporary folder.
        repondreFichier(fichier, [&](QFileDialog* d) {
            nomPropose = QFileInfo(d->selectedFiles().value(0)).fileName();
        });
        action->trigger();
        messages.reponses.clear();
        EXPECT_EQ(nomPropose, propose) << c.nom;
        ASSERT_EQ(messages.recus.size(), c.question ? 1u : 0u) << c.nom;
        if (c.question) {
            EXPECT_EQ(messages.recus[0].icone, Message::Icone::Question) << c.nom;
            EXPECT_TRUE(messages.recus[0].texte.contains(QStringLiteral("loyers.pdf"))) << c.nom;
        }
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.nom;
        const QByteArray contenu = f.readAll();
        // The content tells the outcome: a PDF begins with "%PDF", while a refused replacement
        // must leave the old bytes unchanged.
        EXPECT_EQ(contenu.startsWith("%PDF"), c.ecrit) << c.nom;
        if (!c.ecrit) {
            EXPECT_EQ(contenu, QByteArray("ancien")) << c.nom;
        }
    }
}

// The name is the title, a space, the ISO date and ".pdf", placed in the documents folder. The
// characters / : " and ? each become one underscore, so the closing quote and question mark of the
// last title give two in a row. Accents, spaces and a final full stop are kept.
TEST(EnregistrementPdf, FichierProposeAuNomDeLEtat) {
    const QDate jour(2026, 3, 31);
    const std::pair<const char*, const char*> cas[] = {
        {"Facturation du loyer", "Facturation du loyer 2026-03-31.pdf"},
        {"Etat recapitulatif des avantages en natures indivuelle.",
         "Etat recapitulatif des avantages en natures indivuelle. "
         "2026-03-31.pdf"},
        {"Relevés 2025/2026 : \"compteurs\"?", "Relevés 2025_2026 _ _compteurs__ 2026-03-31.pdf"},
    };
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    for (const auto& [titre, nom] : cas)
        EXPECT_EQ(EnregistrementPdf::fichierPropose(QString::fromUtf8(titre), jour),
                  documents.filePath(QString::fromUtf8(nom)))
            << titre;
}

TEST_F(Impression_, LeTypeDImpressionDonneLeNumeroOuZero) {
    // The last case checks Option2 before cancelling, so 0 must come from the cancel button and
    // not from a missing choice. The dialog only reports a number, so no preview may open in any
    // case.
    struct Cas {
        const char* option;
        const char* bouton;
        int attendu;
    } cas[] = {
        {"Option1", "OKButton", 6}, {"Option2", "OKButton", 15}, {"Option2", "CancelButton", 0}};
    for (const Cas& c : cas) {
        Etat_type_impression dialogue;
        EXPECT_EQ(dialogue.windowTitle(), QStringLiteral("Type d'impression"));
        dialogue.show();
        dialogue.findChild<QRadioButton*>(QString::fromLatin1(c.option))->setChecked(true);
        dialogue.findChild<QPushButton*>(QString::fromLatin1(c.bouton))->click();
        EXPECT_EQ(dialogue.Type_impression, c.attendu) << c.option << c.bouton;
        EXPECT_FALSE(dialogue.isVisible());
        EXPECT_TRUE(apercus().isEmpty());
    }
}

// An empty establishment table is told in the activation step's box; the
// list stays empty.
TEST_F(Impression_, SansEtablissementLaListeResteVide) {
    // This second base is not filled with the demo data, unlike the fixture's, and it is the one
    // handed to the dialog. It is declared first so that it outlives the dialog.
    BaseTemporaire vide{-1, 2026};
    OptionsImpression dialogue(OptionsImpression::Etat_registre_prestation(), vide.db());
    dialogue.show();
    EXPECT_EQ(dialogue.findChild<QComboBox*>(QStringLiteral("Liste_etablissement"))->count(), 0);
    ASSERT_EQ(messages.recus.size(), 1u);
    EXPECT_EQ(messages.recus.front().texte,
              QStringLiteral("Erreur3021 (Aucun enregistrement en cours.) dans la procédure "
                             "Form_Activate - Feuille Etat_registre_prestation"));
    dialogue.reject();
}

// The menu's printing commands: the registers open their options with the
// establishments listed, the first chosen; the sums due print at once.
TEST_F(Impression_, LesCommandesDuMenuImpriment) {
    // The session is filled from the base before the main window is built and loaded, so the
    // window starts with those values in place.
    ChargementSession::lireSysteme(base.db(), Session::courante());
    frmMain fenetre;
    fenetre.MDIForm_Load();
    fenetre.show();
    // The expectations in the handler are skipped if the dialog never opens; this flag turns that
    // silence into a failure.
    bool ouvert = false;
    quandOuverte<OptionsImpression>([&](OptionsImpression* d) {
        ouvert = true;
        EXPECT_EQ(d->objectName(), QStringLiteral("Etat_registre_prestation"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Options d'impression"));
        auto* liste = d->findChild<QComboBox*>(QStringLiteral("Liste_etablissement"));
        EXPECT_GT(liste->count(), 1);
        EXPECT_EQ(liste->currentIndex(), 0);
        EXPECT_TRUE(d->findChild<QRadioButton*>(QStringLiteral("Option1"))->isChecked());
        d->reject();
    });
    QAction* registre = fenetre.commande(QStringLiteral("Edition3"));
    // Triggering a disabled action does nothing, so this separates a disabled command from one
    // that fails to open its dialog.
    ASSERT_TRUE(registre->isEnabled());
    registre->trigger();
    EXPECT_TRUE(ouvert);

    // No options dialog stands in between here: the preview must already be open when trigger()
    // returns. It is left open for TearDown to close.
    fenetre.commande(QStringLiteral("Facturation_charge"))->trigger();
    const QList<ApercuEtat*> ouverts = apercus();
    ASSERT_EQ(ouverts.size(), 1);
    EXPECT_EQ(ouverts.front()->windowTitle(),
              QStringLiteral("Etat des sommes dues au titre des charges"));
    EXPECT_TRUE(messages.recus.empty());
}

} // namespace

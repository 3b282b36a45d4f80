#include "common/fichiersdonnees.h"
#include "reports/documentetat.h"
#include "shell/traductionsqt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

void ecrire(const QString& chemin) {
    QDir().mkpath(QFileInfo(chemin).path());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << chemin.toStdString();
}

// Beside the executable first, then the installation's share/logera; the
// first place that has the file wins.
TEST(FichiersDonnees, CherchesACoteDuProgrammePuisDansLInstallation) {
    const QDir programme(QCoreApplication::applicationDirPath());
    const QString nom =
        QStringLiteral("essai-%1.txt").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString aCote = programme.filePath(nom);
    const QString installe =
        QDir::cleanPath(programme.filePath(QStringLiteral("../share/logera/") + nom));

    const QStringList candidats = FichiersDonnees::candidats(nom);
    EXPECT_EQ(candidats, (QStringList{aCote, installe}));

    // Nowhere: the first place, for the message.
    EXPECT_EQ(FichiersDonnees::chemin(nom), aCote);
    ecrire(installe);
    EXPECT_EQ(FichiersDonnees::chemin(nom), installe);
    ecrire(aCote);
    EXPECT_EQ(FichiersDonnees::chemin(nom), aCote);
    QFile::remove(aCote);
    QFile::remove(installe);
}

// From the build tree, the templates are the ones beside the program.
TEST(FichiersDonnees, ModelesDuDossierDeConstruction) {
    EXPECT_EQ(Etats::dossierModeles(),
              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("rapports")));
}

// Qt's French translation is found, and gives the standard buttons in
// French.
TEST(TraductionsQt, BoutonsStandardEnFrancais) {
    const QString dossier = TraductionsQt::dossier();
    ASSERT_FALSE(dossier.isEmpty()) << "traductions de Qt introuvables (qt6-translations-l10n)";
    QTranslator traduction;
    ASSERT_TRUE(traduction.load(QLocale(QLocale::French), QStringLiteral("qtbase"),
                                QStringLiteral("_"), dossier));
    EXPECT_EQ(traduction.translate("QPlatformTheme", "&Yes"), QStringLiteral("&Oui"));
    EXPECT_EQ(traduction.translate("QPlatformTheme", "&No"), QStringLiteral("&Non"));
    EXPECT_EQ(traduction.translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
}

} // namespace

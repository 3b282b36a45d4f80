/*
 * Checks how a title becomes a file name and when an existing file may be replaced. The second
 * test uses a real file in a temporary folder and a message recorder that answers in the user's
 * place.
 */
#include "common/fichierecrit.h"
#include "messagesenregistres.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FichierEcrit, NomDepuisTitre) {
    // Characters that file names cannot hold, tabs included, each become one underscore, while
    // accents stay. Spaces and points are trimmed at both ends only.
    const std::pair<const char*, const char*> cas[] = {
        {"Facturation du loyer", "Facturation du loyer"},
        {"Relevés 2025/2026 : compteurs", "Relevés 2025_2026 _ compteurs"},
        {"a\\b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {"ligne\tsuivante", "ligne_suivante"},
        {"  .Etat recapitulatif indivuelle. ", "Etat recapitulatif indivuelle"},
    };
    for (const auto& [titre, nom] : cas)
        EXPECT_EQ(FichierEcrit::nomDepuisTitre(QString::fromUtf8(titre)), QString::fromUtf8(nom))
            << titre;
}

// A file that exists is replaced only when the user answers yes; one that
// does not is written without a question.
TEST(FichierEcrit, RemplacementAccepte) {
    struct Cas {
        const char* nom;
        bool existe;
        Message::Reponse reponse;
        bool accepte;
    };
    // The new file is paired with "Non" yet accepted, which shows that the answer plays no part
    // when there is nothing to replace.
    const Cas cas[] = {
        {"fichier nouveau", false, Message::Reponse::Non, true},
        {"remplacement refusé", true, Message::Reponse::Non, false},
        {"remplacement accepté", true, Message::Reponse::Oui, true},
    };
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("liste.xlsx"));
    for (const Cas& c : cas) {
        QFile::remove(fichier);
        if (c.existe) {
            QFile f(fichier);
            // Opening for writing is enough to create the file, empty.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // A new recorder for each case, so the count of messages starts from zero.
        MessagesEnregistres messages;
        messages.reponses = {c.reponse};
        EXPECT_EQ(FichierEcrit::remplacementAccepte(fichier, QStringLiteral("Exporter")), c.accepte)
            << c.nom;
        ASSERT_EQ(messages.recus.size(), c.existe ? 1u : 0u) << c.nom;
        if (c.existe) {
            EXPECT_EQ(messages.recus[0].icone, Message::Icone::Question) << c.nom;
            EXPECT_EQ(messages.recus[0].titre, QStringLiteral("Exporter")) << c.nom;
            EXPECT_TRUE(messages.recus[0].texte.contains(QDir::toNativeSeparators(fichier)))
                << c.nom;
        }
    }
}

} // namespace

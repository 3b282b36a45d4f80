#include "common/logeraerror.h"
#include "db/dbvalues.h"
#include "db/lectureaccess.h"
#include "db/schemadef.h"
#include "db/valeursjet.h"
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Schema::TypeJet;

QString fixture(const char* nom) {
    return QStringLiteral(LOGERA_FICHIERS_ACCESS "/") + QString::fromUtf8(nom);
}

const QString FichierRecent = fixture("lgr-10.1.mdb");

// The message of the LogeraError `action` throws; empty (and a failure) when
// it throws none.
QString refus(const std::function<void()>& action) {
    try {
        action();
    } catch (const LogeraError& e) {
        EXPECT_EQ(e.numero(), NumeroErreur::Generique);
        return e.description();
    }
    ADD_FAILURE() << "aucun refus";
    return {};
}

QByteArray contenu(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(octets), octets.size());
}

// A table's rows keyed by the value of its first column.
QMap<qint64, QVariantList> parCle(LectureAccess& lecture, const QString& table) {
    QMap<qint64, QVariantList> lignes;
    for (const QVariantList& l : lecture.lignes(table))
        lignes.insert(l.value(0).toLongLong(), l);
    return lignes;
}

qsizetype indice(LectureAccess& lecture, const QString& table, const QString& colonne) {
    const QList<LectureAccess::Colonne> colonnes = lecture.colonnes(table);
    for (qsizetype i = 0; i < colonnes.size(); ++i) {
        if (colonnes[i].nom == colonne)
            return i;
    }
    ADD_FAILURE() << "pas de colonne " << colonne.toStdString();
    return -1;
}

// Every file opens, gives the version its name says, and lists its user
// tables (never the system ones) with the rows the test data put there.
TEST(LectureAccess, ChaqueFichierDonneSaVersionEtSesTables) {
    struct Cas {
        const char* fichier;
        double version;
        bool declarationFiscale; // the table came after 1.0
    };
    const Cas cas[] = {
        {"lgr-1.0.mdb", 1.0, false},  {"lgr-3.7-grade-orphelin.mdb", 3.7, true},
        {"lgr-6.11.mdb", 6.11, true}, {"lgr-9.2.mdb", 9.2, true},
        {"lgr-10.1.mdb", 10.1, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fichier);
        LectureAccess lecture(fixture(c.fichier));
        EXPECT_TRUE(Schema::memeVersion(lecture.version(), c.version)) << lecture.version();
        QStringList attendues = {
            QStringLiteral("Systeme"),        QStringLiteral("Constantes"),
            QStringLiteral("Personnel"),      QStringLiteral("Consommations"),
            QStringLiteral("Etablissement"),  QStringLiteral("Grade"),
            QStringLiteral("Factures loyer"), QStringLiteral("Factures chauffage"),
            QStringLiteral("Factures TEOM"),  QStringLiteral("Utilisateur"),
            QStringLiteral("Index_generaux")};
        if (c.declarationFiscale)
            attendues.append(QStringLiteral("Declaration_fiscale"));
        QStringList tables = lecture.tables();
        tables.sort();
        attendues.sort();
        EXPECT_EQ(tables, attendues);
        EXPECT_EQ(lecture.lignes(QStringLiteral("Personnel")).size(), 25);
        EXPECT_EQ(lecture.lignes(QStringLiteral("Systeme")).size(), 1);
        EXPECT_EQ(LectureAccess::version(fixture(c.fichier)), lecture.version());
    }
}

// Jet types map to the schema's; every row has one value per column.
TEST(LectureAccess, TypesDesColonnes) {
    LectureAccess lecture(FichierRecent);
    struct Cas {
        const char* table;
        const char* colonne;
        TypeJet type;
    };
    const Cas cas[] = {
        {"Personnel", "Code personnel", TypeJet::Compteur},
        {"Personnel", "Civilité", TypeJet::Texte},
        {"Personnel", "Etablissement", TypeJet::Long},
        {"Personnel", "Valeur locative brut", TypeJet::Double},
        {"Personnel", "Icc", TypeJet::Simple},
        {"Personnel", "Début", TypeJet::DateHeure},
        {"Personnel", "soumis_teom", TypeJet::Bit},
        {"Etablissement", "Total", TypeJet::Court},
        {"Constantes", "Annee_en_cours", TypeJet::Long},
        {"Grade", "Code grade", TypeJet::Long},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.table) + "." + c.colonne);
        const QString table = QString::fromUtf8(c.table);
        const qsizetype i = indice(lecture, table, QString::fromUtf8(c.colonne));
        ASSERT_GE(i, 0);
        EXPECT_EQ(lecture.colonnes(table)[i].type, c.type);
    }
    for (const QString& table : lecture.tables()) {
        const qsizetype n = lecture.colonnes(table).size();
        lecture.parcourir(
            table, [&](const QVariantList& l) { ASSERT_EQ(l.size(), n) << table.toStdString(); });
    }
}

// Values come as stored: accents, a one-space text, an empty text apart
// from Null, full-precision doubles, singles as singles, dates, yes/no.
TEST(LectureAccess, ValeursExactes) {
    LectureAccess lecture(FichierRecent);
    const QString personnel = QStringLiteral("Personnel");
    const QMap<qint64, QVariantList> personnes = parCle(lecture, personnel);
    const QVariant null;
    struct Cas {
        qint64 code;
        const char* colonne;
        QVariant attendu;
    };
    const Cas cas[] = {
        {54, "Nom", QStringLiteral("D'Almeida")},
        {54, "Prénom", QStringLiteral("Marie-Thérèse")},
        {55, "Nom", QStringLiteral("Lecœur")}, // œ is beyond Latin-1
        {39, "Civilité", QStringLiteral(" ")},
        {47, "Commentaire",
         QStringLiteral(
             "Clés remises au gestionnaire.\r\nÉtat des lieux signé le jour de l'entrée.")},
        {59, "Insee", QStringLiteral("")},
        {54, "Commentaire", null},
        {54, "Code personnel", QVariant(qint64(54))},
        {54, "Etablissement", QVariant(1)},
        {54, "Valeur locative brut", QVariant(9251.18)},
        {54, "Prix_eau_2", QVariant(6.15f)},
        {54, "Début", QDateTime(QDate(2013, 1, 1), QTime(0, 0), Qt::UTC)},
        {54, "soumis_teom", QVariant(true)},
        {39, "soumis_teom", QVariant(false)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.colonne);
        const qsizetype i = indice(lecture, personnel, QString::fromUtf8(c.colonne));
        ASSERT_TRUE(personnes.contains(c.code));
        const QVariant v = personnes[c.code].value(i);
        EXPECT_EQ(v.typeId(), c.attendu.typeId());
        EXPECT_EQ(v, c.attendu);
        if (c.attendu.typeId() == QMetaType::QString) {
            EXPECT_FALSE(v.toString().isNull());
        }
    }
    // A table without a key column: its one row.
    const QVariantList constantes = lecture.lignes(QStringLiteral("Constantes")).value(0);
    const auto constante = [&](const char* nom) {
        return constantes.value(
            indice(lecture, QStringLiteral("Constantes"), QString::fromUtf8(nom)));
    };
    EXPECT_EQ(constante("Annee_en_cours"), QVariant(2013));
    EXPECT_EQ(constante("date limite"),
              QVariant(QDateTime(QDate(2013, 6, 30), QTime(0, 0), Qt::UTC)));
    EXPECT_EQ(constante("Limite paiement"), QVariant(10));
    EXPECT_EQ(constante("Taxe TEOM"), QVariant(0.0931));
}

// Reading every table leaves the file's bytes and date alone.
TEST(LectureAccess, LaSourceResteIntacte) {
    QTemporaryDir dossier;
    const QString copie = dossier.filePath(QStringLiteral("lgr.mdb"));
    ASSERT_TRUE(QFile::copy(FichierRecent, copie));
    const QByteArray avant = empreinte(copie);
    const QDateTime modifie = QFileInfo(copie).lastModified();
    {
        LectureAccess lecture(copie);
        for (const QString& table : lecture.tables())
            lecture.lignes(table);
        lecture.version();
    }
    EXPECT_EQ(empreinte(copie), avant);
    EXPECT_EQ(QFileInfo(copie).lastModified(), modifie);
}

// Files that are missing, not Access files, of another Access format or cut
// short are refused on opening, with a message that names them.
TEST(LectureAccess, FichiersRefuses) {
    QTemporaryDir dossier;
    const QByteArray source = contenu(FichierRecent);
    ASSERT_FALSE(source.isEmpty());
    QByteArray jet3 = source;
    jet3[0x14] = 0;
    // The catalogue's rows sit on data pages (type 1) owned by page 2.
    QByteArray sansCatalogue = source;
    for (qsizetype debut = 4096; debut < source.size(); debut += 4096) {
        if (source.at(debut) == 1 && source.mid(debut + 4, 4) == QByteArray("\2\0\0\0", 4)) {
            sansCatalogue.replace(debut, 4096, QByteArray(4096, '\0'));
            break;
        }
    }
    ASSERT_NE(sansCatalogue, source);
    struct Cas {
        const char* nom;
        std::optional<QByteArray> octets; // none: the file does not exist
        const char* motif;
    };
    const Cas cas[] = {
        {"absent.mdb", std::nullopt, "introuvable"},
        {"texte.mdb", QByteArray("Nom;Prénom\nDupont;Jean\n"), "n'est pas une base Access"},
        {"vide.mdb", QByteArray(), "n'est pas une base Access"},
        {"ancien.mdb", jet3, "format que Logera ne lit pas"},
        {"coupe.mdb", source.left(100000), "endommagé ou incomplet"},
        {"pages.mdb", source.left(40 * 4096), "endommagé ou incomplet"},
        {"catalogue.mdb", sansCatalogue, "endommagé ou incomplet"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString chemin = dossier.filePath(QString::fromUtf8(c.nom));
        if (c.octets)
            ecrire(chemin, *c.octets);
        const QString message = refus([&] { LectureAccess lecture(chemin); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.motif))) << message.toStdString();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(chemin))) << message.toStdString();
    }
    EXPECT_TRUE(refus([&] {
                    LectureAccess lecture(dossier.path());
                }).contains(QStringLiteral("introuvable")));
}

// A data page lost in the middle of the file: the table that owned it is
// refused instead of coming back short; the other tables still read.
TEST(LectureAccess, PageDeDonneesPerdue) {
    QTemporaryDir dossier;
    const QString copie = dossier.filePath(QStringLiteral("lgr.mdb"));
    QByteArray octets = contenu(FichierRecent);
    // Blank the data pages (type 1) that hold a row of Personnel, the only
    // table with the name "D'Almeida" (stored in UTF-16).
    const QByteArray nomUtf16("D\0'\0A\0l\0m\0e\0i\0d\0a\0", 18);
    int effacees = 0;
    for (qsizetype debut = 4096; debut < octets.size(); debut += 4096) {
        if (octets.at(debut) == 1 && octets.mid(debut, 4096).contains(nomUtf16)) {
            octets.replace(debut, 4096, QByteArray(4096, '\0'));
            ++effacees;
        }
    }
    ASSERT_GT(effacees, 0);
    ecrire(copie, octets);
    LectureAccess lecture(copie);
    const QString message = refus([&] { lecture.lignes(QStringLiteral("Personnel")); });
    EXPECT_TRUE(message.contains(QStringLiteral("endommagé"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("« Personnel »"))) << message.toStdString();
    EXPECT_EQ(lecture.lignes(QStringLiteral("Grade")).size(), 7);
}

TEST(LectureAccess, TablesParLeurNom) {
    LectureAccess lecture(FichierRecent);
    EXPECT_TRUE(lecture.contientTable(QStringLiteral("personnel")));
    EXPECT_EQ(lecture.lignes(QStringLiteral("GRADE")).size(), 7);
    EXPECT_FALSE(lecture.contientTable(QStringLiteral("MSysObjects")));
    const QString message = refus([&] { lecture.lignes(QStringLiteral("Inexistante")); });
    EXPECT_TRUE(message.contains(QStringLiteral("« Inexistante » n'existe pas")))
        << message.toStdString();
}

// A file without the Systeme table has no version to give.
TEST(LectureAccess, VersionSansTableSysteme) {
    QTemporaryDir dossier;
    const QString copie = dossier.filePath(QStringLiteral("lgr.mdb"));
    QByteArray octets = contenu(fixture("lgr-1.0.mdb"));
    // The table's name in the catalogue, in UTF-16: "Systeme" becomes "Systemx".
    const QByteArray nom("S\0y\0s\0t\0e\0m\0e\0", 14);
    const qsizetype ou = octets.indexOf(nom);
    ASSERT_GE(ou, 0);
    octets[ou + 12] = 'x';
    ecrire(copie, octets);
    LectureAccess lecture(copie);
    EXPECT_TRUE(lecture.contientTable(QStringLiteral("Systemx")));
    const QString message = refus([&] { lecture.version(); });
    EXPECT_TRUE(message.contains(QStringLiteral("pas de table Systeme"))) << message.toStdString();
}

TEST(LectureAccess, TexteJet) {
    struct Cas {
        QByteArray octets;
        QString attendu;
    };
    const Cas cas[] = {
        {QByteArray("L\0e\0c\0S\1u\0r\0", 12), QStringLiteral("Lecœur")},
        {QByteArray("\xff\xfeH\xe9l\xe8ne"), QStringLiteral("Hélène")},
        // Compressed, with a run of UTF-16 in the middle.
        {QByteArray("\xff\xfeLec\0S\1\0ur", 11), QStringLiteral("Lecœur")},
        {QByteArray("=\xd8\0\xde", 4), QString::fromUtf8("\xf0\x9f\x98\x80")}, // beyond U+FFFF
        {QByteArray("A\0B", 3), QStringLiteral("A")},
        {QByteArray(), QStringLiteral("")},
    };
    for (const Cas& c : cas) {
        const QString texte = ValeursJet::texte(c.octets);
        EXPECT_EQ(texte, c.attendu);
        EXPECT_FALSE(texte.isNull());
    }
}

TEST(LectureAccess, DateJet) {
    const QDate origine(1899, 12, 30);
    struct Cas {
        double jours;
        QDateTime attendu;
    };
    const Cas cas[] = {
        {0, QDateTime(origine, QTime(0, 0), Qt::UTC)},
        {1.5, QDateTime(QDate(1899, 12, 31), QTime(12, 0), Qt::UTC)},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC)}, // the time counts forward
        {-0.5, QDateTime(origine, QTime(12, 0), Qt::UTC)},
        {36526.75, QDateTime(QDate(2000, 1, 1), QTime(18, 0), Qt::UTC)},
        {40000 + 1.0 / 86400, QDateTime(QDate(2009, 7, 6), QTime(0, 0, 1), Qt::UTC)},
        {0.9999999999, QDateTime(QDate(1899, 12, 31), QTime(0, 0), Qt::UTC)}, // rounds to midnight
        {3e6, QDateTime()},
        {std::nan(""), QDateTime()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.jours);
        EXPECT_EQ(ValeursJet::dateHeure(c.jours), c.attendu);
    }
}

// A wall time that does not exist in local time (the spring daylight-saving
// gap) keeps its date and time, and can still be stored.
TEST(LectureAccess, DateJetDansLeChangementDHeure) {
    const QByteArray tz = qgetenv("TZ");
    const bool avaitTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Paris");
    tzset();
    // 2013-03-31 02:30 is 41364 days and 2.5 hours after the origin.
    const QDateTime d = ValeursJet::dateHeure(41364 + 2.5 / 24);
    const QString texte = ValeursBase::texteDateHeure(d);
    if (avaitTz)
        qputenv("TZ", tz);
    else
        qunsetenv("TZ");
    tzset();
    EXPECT_TRUE(d.isValid());
    EXPECT_EQ(d.date(), QDate(2013, 3, 31));
    EXPECT_EQ(d.time(), QTime(2, 30));
    EXPECT_EQ(texte, QStringLiteral("2013-03-31 02:30:00"));
}

} // namespace

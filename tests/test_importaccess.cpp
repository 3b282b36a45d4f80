#include "benefits/recalcul.h"
#include "db/connexion.h"
#include "db/creationbase.h"
#include "db/dbvalues.h"
#include "db/importaccess.h"
#include "db/lectureaccess.h"
#include "db/majbase.h"
#include "db/sql.h"
#include "empreinteschema.h"
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString fixture(const char* nom) {
    return QStringLiteral(LOGERA_FICHIERS_ACCESS "/") + QString::fromLatin1(nom);
}

// Every value of a query, one text per row.
QStringList lignes(const QSqlDatabase& db, const QString& sql) {
    QStringList l;
    QSqlQuery q = Sql::executer(db, sql);
    while (Sql::suivant(q)) {
        QStringList valeurs;
        for (int i = 0; i < q.record().count(); ++i)
            valeurs << (q.value(i).isNull() ? QStringLiteral("Null") : q.value(i).toString());
        l << valeurs.join(u'|');
    }
    return l;
}

ImportAccess::Options avecRecalcul() {
    ImportAccess::Options o;
    o.rappels.recalculer = [](const QSqlDatabase& db) { Declarations::Recalcul_personne(db); };
    return o;
}

} // namespace

// Every older file comes in whole and ends as a current base: the schema of
// a new base, the same rows, the copies of the steps beside it, the records
// as the engine computes them, the Access file untouched.
TEST(ImportAccess, ChaqueFichierAncienDevientUneBaseCourante) {
    const QStringList neuf = empreinteSchemaNeuf();
    const struct {
        const char* fichier;
        double version;
        int etapes;
    } cas[] = {{"lgr-1.0.mdb", 1.0, 35},
               {"lgr-3.7-grade-orphelin.mdb", 3.7, 20},
               {"lgr-6.11.mdb", 6.11, 14},
               {"lgr-9.2.mdb", 9.2, 3},
               {"lgr-10.1.mdb", 10.1, 1}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fichier);
        const QString source = fixture(c.fichier);
        const QByteArray avant = empreinte(source);
        QTemporaryDir dossier;
        const QString cible = dossier.filePath(QStringLiteral("lgr.mdb"));
        const ImportAccess::Bilan bilan = ImportAccess::importer(source, cible, avecRecalcul());
        EXPECT_EQ(empreinte(source), avant);
        EXPECT_DOUBLE_EQ(bilan.versionSource, c.version);
        EXPECT_EQ(bilan.etapes, c.etapes);
        EXPECT_TRUE(bilan.nonRepris.isEmpty()) << bilan.nonRepris.join(u',').toStdString();
        EXPECT_EQ(QDir(dossier.path()).entryList({QStringLiteral("lgr.*")}, QDir::Files).size(),
                  c.etapes + 1);
        EXPECT_TRUE(QDir(dossier.path())
                        .entryList({QStringLiteral(".import-*")}, QDir::AllEntries | QDir::Hidden)
                        .isEmpty());

        LectureAccess lecture(source);
        const QSqlDatabase db = Connexion::ouvrirFichier(cible, QStringLiteral("importee"));
        EXPECT_DOUBLE_EQ(MajBase::version(db).value_or(0), 10.2);
        EXPECT_EQ(empreinteSchema(db), neuf);
        for (const QString& table : lecture.tables())
            EXPECT_EQ(Sql::valeur(db, QStringLiteral("SELECT Count(*) FROM [%1]").arg(table))
                          .toLongLong(),
                      lecture.lignes(table).size())
                << table.toStdString();

        // Names and dates as they were, accents and apostrophes included.
        QStringList attendus;
        const QList<LectureAccess::Colonne> colonnes =
            lecture.colonnes(QStringLiteral("Personnel"));
        for (const QVariantList& ligne : lecture.lignes(QStringLiteral("Personnel"))) {
            QStringList v;
            for (int i = 0; i < colonnes.size(); ++i) {
                for (const char* nom : {"Code personnel", "Nom", "Prénom"}) {
                    if (colonnes[i].nom.compare(QString::fromUtf8(nom), Qt::CaseInsensitive) == 0)
                        v << ligne[i].toString();
                }
            }
            attendus << v.join(u'|');
        }
        EXPECT_EQ(lignes(db, QStringLiteral("SELECT [Code personnel], Nom, Prénom FROM Personnel "
                                            "ORDER BY [Code personnel]"))
                      .join(u'\n')
                      .toStdString(),
                  attendus.join(u'\n').toStdString());

        // The stored results are the engine's: computing them again changes
        // nothing.
        const QString tout = QStringLiteral("SELECT * FROM Personnel ORDER BY [Code personnel]");
        const QStringList calcule = lignes(db, tout);
        EXPECT_FALSE(Declarations::Recalcul_personne(db).interrompu);
        EXPECT_EQ(lignes(db, tout).join(u'\n').toStdString(), calcule.join(u'\n').toStdString());
        Connexion::fermer(QStringLiteral("importee"));
    }
}

namespace {

// The columns the steps above `version` may write in rows that were there.
QSet<QString> ecritesParLesEtapes(double version) {
    // Every step writes its version, and from 6.0 on the date of its copy.
    QSet<QString> colonnes = {QStringLiteral("Systeme.Version de la base"),
                              QStringLiteral("Systeme.date_derniere_sauvegarde"),
                              QStringLiteral("Systeme.date_dernier_compactage")};
    for (const MajDb::Etape& e : MajDb::etapes()) {
        if (Schema::versionAtteinte(version, e.seuil))
            continue;
        for (const MajDb::Remplissage& r : e.remplissages)
            colonnes << r.table + QLatin1Char('.') + r.colonne;
        if (e.particularite == MajDb::Particularite::GradesOrphelins)
            colonnes << QStringLiteral("Personnel.Grade");
        if (e.particularite == MajDb::Particularite::ColonnesManquantes)
            colonnes << QStringLiteral("Personnel.Rattachement");
    }
    return colonnes;
}

// A value as the file held it against the value stored for it.
bool memeValeur(const QVariant& source, const QVariant& stockee) {
    if (!source.isValid() || (source.typeId() == QMetaType::QString && source.toString().isEmpty()))
        return stockee.isNull() || stockee.toString().isEmpty();
    switch (source.typeId()) {
    case QMetaType::Bool:
        return ValeursBase::booleen(stockee) == source.toBool();
    case QMetaType::QDateTime: {
        const QDateTime d = source.toDateTime();
        return ValeursBase::dateHeure(stockee) ==
               QDateTime(d.date(), QTime(d.time().hour(), d.time().minute(), d.time().second()));
    }
    case QMetaType::Float:
        return stockee.toDouble() == QString::number(source.toFloat(), 'g', 7).toDouble();
    case QMetaType::QString:
        return stockee.toString() == source.toString();
    default:
        return stockee.toDouble() == source.toDouble();
    }
}

} // namespace

// Every value of every row of the file is in the base, except where a step
// fills it, as the file held it.
TEST(ImportAccess, LignesDuFichierValeurPourValeur) {
    for (const char* fichier : {"lgr-1.0.mdb", "lgr-3.7-grade-orphelin.mdb", "lgr-6.11.mdb",
                                "lgr-9.2.mdb", "lgr-10.1.mdb"}) {
        SCOPED_TRACE(fichier);
        QTemporaryDir dossier;
        const QString cible = dossier.filePath(QStringLiteral("lgr.mdb"));
        const ImportAccess::Bilan bilan = ImportAccess::importer(fixture(fichier), cible);
        const QSet<QString> ecrites = ecritesParLesEtapes(bilan.versionSource);
        LectureAccess lecture(fixture(fichier));
        {
            const QSqlDatabase db = Connexion::ouvrirFichier(cible, QStringLiteral("valeurs"));
            for (const QString& table : lecture.tables()) {
                const QList<LectureAccess::Colonne> colonnes = lecture.colonnes(table);
                const QList<QVariantList> lignesSource = lecture.lignes(table);
                for (int i = 0; i < colonnes.size(); ++i) {
                    const QString nom = colonnes[i].nom;
                    if (ecrites.contains(table + QLatin1Char('.') + nom) ||
                        !Sql::colonnes(db, table).contains(nom, Qt::CaseInsensitive))
                        continue;
                    QSqlQuery q = Sql::executer(
                        db, QStringLiteral("SELECT [%1] FROM [%2] ORDER BY rowid").arg(nom, table));
                    for (const QVariantList& ligne : lignesSource) {
                        ASSERT_TRUE(Sql::suivant(q));
                        EXPECT_TRUE(memeValeur(ligne[i], q.value(0)))
                            << (table + QLatin1Char('.') + nom).toStdString() << " : "
                            << ligne[i].toString().toStdString() << " / "
                            << q.value(0).toString().toStdString();
                    }
                }
            }
        }
        Connexion::fermer(QStringLiteral("valeurs"));
    }
}

// The person whose grade no longer existed gets the first grade.
TEST(ImportAccess, GradeOrphelinRattache) {
    QTemporaryDir dossier;
    const QString cible = dossier.filePath(QStringLiteral("lgr.mdb"));
    ImportAccess::importer(fixture("lgr-3.7-grade-orphelin.mdb"), cible);
    {
        const QSqlDatabase db = Connexion::ouvrirFichier(cible, QStringLiteral("orphelin"));
        EXPECT_EQ(
            Sql::valeur(db, QStringLiteral("SELECT Count(*) FROM Personnel LEFT JOIN Grade ON "
                                           "Personnel.Grade = Grade.[Code grade] WHERE "
                                           "Grade.[Code grade] Is Null"))
                .toInt(),
            0);
        EXPECT_EQ(Sql::valeur(db, QStringLiteral("SELECT Count(*) FROM Personnel WHERE Grade = "
                                                 "(SELECT Min([Code grade]) FROM Grade)"))
                          .toInt() > 0,
                  true);
    }
    Connexion::fermer(QStringLiteral("orphelin"));
}

// An archive of the file's year, alone in the folder.
TEST(ImportAccess, ArchiveDeLAnnee) {
    QTemporaryDir dossier;
    ImportAccess::Options options;
    options.archive = true;
    const ImportAccess::Bilan bilan =
        ImportAccess::importer(fixture("lgr-9.2.mdb"), dossier.path(), options);
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(bilan.fichier).fileName()});
    EXPECT_TRUE(QFileInfo(bilan.fichier).fileName().startsWith(QStringLiteral("lgr.20")));
}

// What cannot be imported is refused with nothing left behind.
TEST(ImportAccess, RefusSansRienLaisser) {
    QTemporaryDir dossier;
    const QString texte = dossier.filePath(QStringLiteral("texte.mdb"));
    {
        QFile f(texte);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ceci n'est pas une base");
    }
    const QString tronque = dossier.filePath(QStringLiteral("tronque.mdb"));
    {
        QFile source(fixture("lgr-6.11.mdb"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile f(tronque);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(source.read(100000));
    }
    QFile(dossier.filePath(QStringLiteral("lgr.611"))).open(QIODevice::WriteOnly);
    const struct {
        const char* nom;
        QString source;
        QString cible;
    } cas[] = {
        {"pas une base Access", texte, dossier.filePath(QStringLiteral("a.mdb"))},
        {"fichier tronqué", tronque, dossier.filePath(QStringLiteral("b.mdb"))},
        {"fichier absent", dossier.filePath(QStringLiteral("absent.mdb")),
         dossier.filePath(QStringLiteral("c.mdb"))},
        {"destination existante", fixture("lgr-10.1.mdb"), texte},
        {"copie de la chaîne existante", fixture("lgr-6.11.mdb"),
         dossier.filePath(QStringLiteral("lgr.mdb"))},
    };
    const QStringList avant =
        QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_THROW(ImportAccess::importer(c.source, c.cible), LogeraError);
        EXPECT_EQ(
            QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            avant);
    }
}

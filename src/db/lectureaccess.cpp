#include "lectureaccess.h"

#include "common/causesysteme.h"
#include "common/logeraerror.h"
#include "db/valeursjet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <vector>

// libmdb's header includes glib inside its extern "C" block, where glib's
// C++ templates do not compile: glib comes first so that its guard skips it.
#include <glib.h>

#include <mdbtools.h>

namespace {

constexpr qint64 TaillePage = 4096;     // Jet 4
constexpr int DecalageLigne = 0x1fff;   // a row's offset in its page, without its flags
constexpr unsigned long PageObjets = 2; // the definition of MSysObjects, the catalogue
constexpr quint32 MemoDansLaLigne = 0x80000000;
constexpr quint32 MemoSurUnePage = 0x40000000;
constexpr quint32 LongueurMemo = 0x3fffffff;
constexpr int DernierCompteur = 0x14; // in a Jet 4 table definition: the last AutoNumber given

// libmdb writes its warnings and errors, in English, straight to the error
// output ("offset … is beyond EOF"); the reader checks what it reads itself
// and says what is wrong in French. While a reader calls libmdb, the error
// output goes nowhere; readers in other threads share the one redirection.
class SilenceMdb {
public:
    SilenceMdb() {
        const std::lock_guard verrou(s_mutex);
        if (s_niveau++ > 0)
            return;
        s_sauvegarde = dup(STDERR_FILENO);
        const int vide = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (s_sauvegarde >= 0 && vide >= 0)
            dup2(vide, STDERR_FILENO);
        if (vide >= 0)
            close(vide);
    }
    ~SilenceMdb() {
        const std::lock_guard verrou(s_mutex);
        if (--s_niveau > 0 || s_sauvegarde < 0)
            return;
        fflush(stderr);
        dup2(s_sauvegarde, STDERR_FILENO);
        close(s_sauvegarde);
        s_sauvegarde = -1;
    }
    SilenceMdb(const SilenceMdb&) = delete;
    SilenceMdb& operator=(const SilenceMdb&) = delete;

private:
    static inline std::mutex s_mutex;
    static inline int s_niveau = 0;
    static inline int s_sauvegarde = -1;
};

QString nomAffiche(const QString& fichier) {
    return QDir::toNativeSeparators(fichier);
}

[[noreturn]] void refuser(const QString& message) {
    throw LogeraError(NumeroErreur::Generique, message);
}

[[noreturn]] void endommage(const QString& fichier, const QString& detail) {
    refuser(QStringLiteral("Le fichier « %1 » est endommagé ou incomplet : %2. Réparez-le avec "
                           "Access (Compacter et réparer) ou utilisez une sauvegarde.")
                .arg(nomAffiche(fichier), detail));
}

QString nomMdb(const char* nom) {
    return QString::fromUtf8(nom);
}

// The header of page 0: "Standard Jet DB" and the format byte (0 Jet 3,
// 1 Jet 4, 2 and above Access 2007 and later).
void verifierEntete(const QString& fichier) {
    const QFileInfo info(fichier);
    if (!info.isFile())
        refuser(QStringLiteral("Le fichier « %1 » est introuvable.").arg(nomAffiche(fichier)));
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        refuser(QStringLiteral("Le fichier « %1 » ne peut pas être ouvert : %2.")
                    .arg(nomAffiche(fichier), CauseSysteme::fichier(f)));
    const QByteArray entete = f.read(0x15);
    const bool jet =
        entete.size() == 0x15 && entete.startsWith(QByteArray("\0\1\0\0", 4)) &&
        (entete.mid(4, 15) == "Standard Jet DB" || entete.mid(4, 15) == "Standard ACE DB");
    if (!jet)
        refuser(QStringLiteral("Le fichier « %1 » n'est pas une base Access.")
                    .arg(nomAffiche(fichier)));
    if (entete.at(0x14) != MDB_VER_JET4)
        refuser(
            QStringLiteral("Le fichier « %1 » est une base Access d'un format que Logera ne lit "
                           "pas : seul celui d'Access 2000 à 2003 est lu.")
                .arg(nomAffiche(fichier)));
    if (info.size() % TaillePage != 0)
        endommage(fichier, QStringLiteral("sa taille n'est pas un nombre entier de pages"));
}

std::optional<Schema::TypeJet> typeJet(const MdbColumn& c) {
    using Schema::TypeJet;
    switch (c.col_type) {
    case MDB_BOOL:
        return TypeJet::Bit;
    case MDB_BYTE:
    case MDB_INT:
        return TypeJet::Court;
    case MDB_LONGINT:
        return c.is_long_auto ? TypeJet::Compteur : TypeJet::Long;
    case MDB_FLOAT:
        return TypeJet::Simple;
    case MDB_DOUBLE:
        return TypeJet::Double;
    case MDB_DATETIME:
        return TypeJet::DateHeure;
    case MDB_TEXT:
    case MDB_MEMO:
        return TypeJet::Texte;
    }
    return std::nullopt;
}

// The bytes a fixed-size value takes in a row; 0 for a variable size.
int tailleFixe(int type) {
    switch (type) {
    case MDB_BYTE:
        return 1;
    case MDB_INT:
        return 2;
    case MDB_LONGINT:
    case MDB_FLOAT:
        return 4;
    case MDB_DOUBLE:
    case MDB_DATETIME:
        return 8;
    }
    return 0;
}

struct LiberationTable {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
using Table = std::unique_ptr<MdbTableDef, LiberationTable>;

MdbColumn* colonne(MdbTableDef* t, unsigned i) {
    return static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
}

} // namespace

struct LectureAccess::Etat {
    QString fichier;
    MdbHandle* mdb = nullptr;
    QList<MdbCatalogEntry*> tables; // user tables; owned by the handle's catalogue

    ~Etat() {
        if (mdb)
            mdb_close(mdb);
    }

    MdbCatalogEntry* entree(const QString& nom) const {
        for (MdbCatalogEntry* e : tables) {
            if (nomMdb(e->object_name).compare(nom, Qt::CaseInsensitive) == 0)
                return e;
        }
        return nullptr;
    }

    // libmdb builds the catalogue from the rows of MSysObjects it can read
    // and silently drops the others: count them against the table's own
    // count.
    bool catalogueComplet() const {
        MdbCatalogEntry objets{};
        objets.mdb = mdb;
        objets.object_type = MDB_TABLE;
        objets.table_pg = PageObjets;
        Table t(mdb_read_table(&objets));
        if (!t || !mdb_read_columns(t.get()))
            return false;
        unsigned lues = 0;
        mdb_rewind_table(t.get());
        while (mdb_fetch_row(t.get()))
            ++lues;
        return lues == t->num_rows;
    }

    // The table's definition and columns, read afresh (each read keeps its
    // own position in the rows).
    Table definition(MdbCatalogEntry* e) const {
        Table t(mdb_read_table(e));
        if (!t || !mdb_read_columns(t.get()) || t->columns->len != t->num_cols)
            endommage(fichier, QStringLiteral("la définition de la table « %1 » est illisible")
                                   .arg(nomMdb(e->object_name)));
        return t;
    }

    Table table(const QString& nom) const {
        MdbCatalogEntry* e = entree(nom);
        if (!e)
            refuser(QStringLiteral("La table « %1 » n'existe pas dans le fichier « %2 ».")
                        .arg(nom, nomAffiche(fichier)));
        Table t = definition(e);
        for (unsigned i = 0; i < t->num_cols; ++i) {
            const MdbColumn* c = colonne(t.get(), i);
            if (!typeJet(*c))
                refuser(QStringLiteral("La colonne « %1 » de la table « %2 » du fichier « %3 » est "
                                       "d'un type que Logera ne lit pas (%4).")
                            .arg(nomMdb(c->name), nomMdb(t->name), nomAffiche(fichier),
                                 QString::fromUtf8(mdb_get_colbacktype_string(c))));
        }
        return t;
    }

    // A memo's bytes: kept in the row after a 12-byte header, or in one
    // long-value row elsewhere, or in a chain of them (each starting with
    // the address of the next).
    QByteArray memo(const MdbColumn& c, int debut, int taille) const {
        if (taille == 0)
            return QByteArray("");
        const auto abime = [&] {
            endommage(fichier, QStringLiteral("le texte long de la colonne « %1 » est illisible")
                                   .arg(nomMdb(c.name)));
        };
        if (taille < MDB_MEMO_OVERHEAD)
            abime();
        const quint32 entete = quint32(mdb_get_int32(mdb->pg_buf, debut));
        const qsizetype longueur = entete & LongueurMemo;
        if (entete & MemoDansLaLigne) {
            if (longueur > taille - MDB_MEMO_OVERHEAD)
                abime();
            return QByteArray(
                reinterpret_cast<const char*>(mdb->pg_buf) + debut + MDB_MEMO_OVERHEAD, longueur);
        }
        if ((entete & ~LongueurMemo & ~MemoSurUnePage) != 0)
            abime();
        const bool chaine = !(entete & MemoSurUnePage);
        QByteArray octets;
        int adresse = int(mdb_get_int32(mdb->pg_buf, debut + 4));
        while (octets.size() < longueur) {
            void* page = nullptr;
            int depart = 0;
            size_t n = 0;
            if (adresse == 0 || mdb_find_pg_row(mdb, adresse, &page, &depart, &n) != 0)
                abime();
            const char* ligne = static_cast<const char*>(page) + depart;
            if (!chaine) {
                if (qsizetype(n) < longueur)
                    abime();
                return QByteArray(ligne, longueur);
            }
            if (n <= 4)
                abime();
            adresse = int(mdb_get_int32(page, depart));
            octets.append(ligne + 4, qsizetype(n) - 4);
        }
        octets.truncate(longueur);
        return octets;
    }

    QVariant valeur(const MdbColumn& c, const MdbField& champ) const {
        // A yes/no value is the row's null bit itself.
        if (c.col_type == MDB_BOOL)
            return QVariant(!champ.is_null);
        if (champ.is_null)
            return {};
        if (champ.siz < tailleFixe(c.col_type))
            endommage(
                fichier,
                QStringLiteral("une valeur de la colonne « %1 » est tronquée").arg(nomMdb(c.name)));
        void* page = mdb->pg_buf;
        const int debut = champ.start;
        switch (c.col_type) {
        case MDB_BYTE:
            return int(mdb_get_byte(page, debut));
        case MDB_INT:
            return int(qint16(mdb_get_int16(page, debut)));
        case MDB_LONGINT: {
            const qint32 n = qint32(quint32(mdb_get_int32(page, debut)));
            return c.is_long_auto ? QVariant(qint64(n)) : QVariant(int(n));
        }
        case MDB_FLOAT:
            return mdb_get_single(page, debut);
        case MDB_DOUBLE:
            return mdb_get_double(page, debut);
        case MDB_DATETIME: {
            const QDateTime d = ValeursJet::dateHeure(mdb_get_double(page, debut));
            if (!d.isValid())
                endommage(fichier, QStringLiteral("une date de la colonne « %1 » est hors limites")
                                       .arg(nomMdb(c.name)));
            return d;
        }
        case MDB_TEXT:
            return ValeursJet::texte(
                QByteArrayView(static_cast<const char*>(page) + debut, champ.siz));
        case MDB_MEMO:
            return ValeursJet::texte(memo(c, debut, champ.siz));
        }
        return {};
    }
};

LectureAccess::LectureAccess(const QString& fichier) : m_etat(std::make_unique<Etat>()) {
    m_etat->fichier = fichier;
    verifierEntete(fichier);
    const SilenceMdb silence;
    // An absolute path: libmdb looks a name it cannot find up in $MDBPATH.
    // Without MDB_WRITABLE the file is opened for reading only.
    m_etat->mdb =
        mdb_open(QFile::encodeName(QFileInfo(fichier).absoluteFilePath()).constData(), MDB_NOFLAGS);
    if (!m_etat->mdb)
        refuser(QStringLiteral("Le fichier « %1 » n'est pas une base Access lisible.")
                    .arg(nomAffiche(fichier)));
    // Object names come from libmdb converted to $MDBICONV, UTF-8 by default.
    if (qstricmp(mdb_target_charset(m_etat->mdb), "UTF-8") != 0)
        refuser(QStringLiteral("Le fichier « %1 » ne peut pas être lu : la variable "
                               "d'environnement MDBICONV doit valoir UTF-8.")
                    .arg(nomAffiche(fichier)));
    if (!mdb_read_catalog(m_etat->mdb, MDB_TABLE) || !m_etat->catalogueComplet())
        endommage(fichier, QStringLiteral("son catalogue est illisible"));
    for (unsigned i = 0; i < m_etat->mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_etat->mdb->catalog, i));
        if (mdb_is_user_table(e))
            m_etat->tables.append(e);
    }
    // A file cut short usually loses table definitions: refuse it now
    // rather than halfway through an import.
    for (MdbCatalogEntry* e : std::as_const(m_etat->tables))
        m_etat->definition(e);
}

LectureAccess::~LectureAccess() {
    const SilenceMdb silence;
    m_etat.reset();
}

const QString& LectureAccess::fichier() const {
    return m_etat->fichier;
}

QStringList LectureAccess::tables() const {
    QStringList noms;
    for (const MdbCatalogEntry* e : std::as_const(m_etat->tables))
        noms.append(nomMdb(e->object_name));
    return noms;
}

bool LectureAccess::contientTable(const QString& table) const {
    return m_etat->entree(table) != nullptr;
}

QList<LectureAccess::Colonne> LectureAccess::colonnes(const QString& table) {
    const SilenceMdb silence;
    const Table t = m_etat->table(table);
    QList<Colonne> liste;
    for (unsigned i = 0; i < t->num_cols; ++i) {
        const MdbColumn* c = colonne(t.get(), i);
        liste.append({nomMdb(c->name), *typeJet(*c)});
    }
    return liste;
}

void LectureAccess::parcourir(const QString& table,
                              const std::function<void(const QVariantList&)>& ligne) {
    // Silent through the walk, `ligne` included: one redirection per row
    // would cost more than reading the row.
    const SilenceMdb silence;
    const Table t = m_etat->table(table);
    MdbHandle* mdb = m_etat->mdb;
    std::vector<MdbField> champs(t->num_cols);
    unsigned lues = 0;
    mdb_rewind_table(t.get());
    while (mdb_fetch_row(t.get())) {
        // libmdb has just read the row before cur_row on the page it holds;
        // crack it again to tell a Null from an empty text, which its own
        // bound values do not.
        int debut = 0;
        size_t taille = 0;
        if (mdb_find_row(mdb, int(t->cur_row) - 1, &debut, &taille) != 0 ||
            mdb_crack_row(t.get(), debut & DecalageLigne, taille, champs.data()) < 0)
            endommage(
                m_etat->fichier,
                QStringLiteral("une ligne de la table « %1 » est illisible").arg(nomMdb(t->name)));
        QVariantList valeurs;
        valeurs.reserve(t->num_cols);
        for (unsigned i = 0; i < t->num_cols; ++i)
            valeurs.append(m_etat->valeur(*colonne(t.get(), champs[i].colnum), champs[i]));
        ++lues;
        ligne(valeurs);
        // Should `ligne` have read through this reader, get the page back.
        mdb_read_pg(mdb, t->cur_phys_pg);
    }
    // libmdb silently skips the rows and pages it cannot read; the count
    // kept in the table's definition tells.
    if (lues != t->num_rows)
        endommage(m_etat->fichier,
                  QStringLiteral("la table « %1 » n'a que %2 lignes lisibles sur %3")
                      .arg(nomMdb(t->name))
                      .arg(lues)
                      .arg(t->num_rows));
}

qint64 LectureAccess::compteur(const QString& table) {
    const SilenceMdb silence;
    const Table t = m_etat->table(table);
    if (mdb_read_pg(m_etat->mdb, t->entry->table_pg) != TaillePage)
        endommage(m_etat->fichier,
                  QStringLiteral("la définition de la table « %1 » est illisible").arg(table));
    return qint64(quint32(mdb_get_int32(m_etat->mdb->pg_buf, DernierCompteur)));
}

QList<QVariantList> LectureAccess::lignes(const QString& table) {
    QList<QVariantList> toutes;
    parcourir(table, [&](const QVariantList& l) { toutes.append(l); });
    return toutes;
}

double LectureAccess::version() {
    const QString systeme = QStringLiteral("Systeme");
    const QString champ = QStringLiteral("Version de la base");
    if (!contientTable(systeme))
        refuser(QStringLiteral("Le fichier « %1 » n'a pas de table Systeme : ce n'est pas une base "
                               "de Logera.")
                    .arg(nomAffiche(m_etat->fichier)));
    const QList<Colonne> cols = colonnes(systeme);
    qsizetype indice = -1;
    for (qsizetype i = 0; i < cols.size() && indice < 0; ++i) {
        if (cols[i].nom.compare(champ, Qt::CaseInsensitive) == 0)
            indice = i;
    }
    std::optional<QVariant> valeur;
    if (indice >= 0) {
        parcourir(systeme, [&](const QVariantList& l) {
            if (!valeur)
                valeur = l[indice];
        });
    }
    if (!valeur || !valeur->isValid())
        refuser(QStringLiteral("Le fichier « %1 » n'indique pas la version de sa base (table "
                               "Systeme, champ « Version de la base »).")
                    .arg(nomAffiche(m_etat->fichier)));
    return valeur->toDouble();
}

double LectureAccess::version(const QString& fichier) {
    return LectureAccess(fichier).version();
}

/*
 * Patches bytes of an Access file in place: a value is located either by searching the raw content
 * or by walking its table with libmdb, and one helper then writes the new bytes at the offset
 * found. libmdb serves for reading alone; its handle is closed before the file is opened for
 * writing. What is written has the size of what it replaces, so nothing else in the file moves. A
 * failure is recorded with ADD_FAILURE, which lets the calling test go on.
 */
#include "retoucheaccess.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

// libmdb's header includes glib inside its extern "C" block: glib first.
#include <glib.h>

#include <mdbtools.h>

namespace RetoucheAccess {

namespace {

// Turns a page number into a file offset: page 3 starts at 3 * 4096 = 12288.
constexpr qint64 TaillePage = 4096;
constexpr int DernierCompteur = 0x14; // in a Jet 4 table definition
// The row start libmdb returns carries flags in its upper bits; this mask keeps the low 13, the
// offset within the page.
constexpr int DecalageLigne = 0x1fff;

// Writes `octets` at `decalage` in the file.
void ecrire(const QString& fichier, qint64 decalage, const QByteArray& octets) {
    QFile f(fichier);
    // ReadWrite keeps the rest of the file; WriteOnly alone would truncate it.
    if (!f.open(QIODevice::ReadWrite) || !f.seek(decalage) || f.write(octets) != octets.size())
        ADD_FAILURE() << "écriture impossible dans " << fichier.toStdString();
}

// Offsets count from the start of the file, not of the page, so that they can be passed to seek as
// they are.
struct Champ {
    qint64 decalage = -1; // of the value's bytes in the file
    int taille = 0;
    qint64 masque = -1; // of the byte of the row's null mask that holds the column
    int bit = 0;
};

// Where the value of `colonne` is, in the row whose `cle` is `valeurCle`.
std::optional<Champ> trouver(const QString& fichier, const QString& table, const QString& cle,
                             qint32 valeurCle, const QString& colonne) {
    MdbHandle* mdb = mdb_open(QFile::encodeName(fichier).constData(), MDB_NOFLAGS);
    if (!mdb)
        return std::nullopt;
    std::optional<Champ> trouve;
    MdbTableDef* t = mdb_read_table_by_name(mdb, table.toUtf8().data(), MDB_TABLE);
    if (t && mdb_read_columns(t)) {
        int iCle = -1, iColonne = -1;
        for (unsigned i = 0; i < t->num_cols; ++i) {
            const auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
            if (cle.compare(QString::fromUtf8(c->name), Qt::CaseInsensitive) == 0)
                iCle = int(i);
            if (colonne.compare(QString::fromUtf8(c->name), Qt::CaseInsensitive) == 0)
                iColonne = int(i);
        }
        std::vector<MdbField> champs(t->num_cols);
        mdb_rewind_table(t);
        // An unknown key or column leaves its index at -1 and the loop never starts; otherwise the
        // first matching row ends it.
        while (iCle >= 0 && iColonne >= 0 && !trouve && mdb_fetch_row(t)) {
            int debut = 0;
            size_t taille = 0;
            // mdb_fetch_row has already moved cur_row past the row it read, hence the - 1.
            if (mdb_find_row(mdb, int(t->cur_row) - 1, &debut, &taille) != 0)
                break;
            debut &= DecalageLigne;
            const int n = mdb_crack_row(t, debut, taille, champs.data());
            if (n < 0)
                break;
            const MdbField* champCle = nullptr;
            const MdbField* champ = nullptr;
            for (const MdbField& f : champs) {
                // colnum is the index in t->columns, as iCle and iColonne are; the null mask below
                // goes by the column's own col_num instead.
                if (f.colnum == iCle)
                    champCle = &f;
                if (f.colnum == iColonne)
                    champ = &f;
            }
            if (!champCle || !champ || champCle->is_null ||
                qint32(mdb_get_int32(mdb->pg_buf, champCle->start)) != valeurCle)
                continue;
            const qint64 page = qint64(t->cur_phys_pg) * TaillePage;
            const int octetsMasque = int((t->num_cols + 7) / 8);
            const auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, iColonne));
            // The null mask is the last bytes of the row, one bit per column. With 10 columns it
            // takes 2 bytes: for a row at 3000 of 50 bytes, they are 3048 and 3049, and column 9
            // is bit 1 of byte 3049.
            trouve = Champ{page + champ->start, champ->siz,
                           page + debut + qint64(taille) - octetsMasque + c->col_num / 8,
                           c->col_num % 8};
        }
    }
    if (t)
        mdb_free_tabledef(t);
    mdb_close(mdb);
    return trouve;
}

} // namespace

QString copier(const QString& source, const QString& destination) {
    // QFile::copy refuses to overwrite, so a copy left there goes first.
    QFile::remove(destination);
    if (!QFile::copy(source, destination))
        ADD_FAILURE() << "copie impossible de " << source.toStdString();
    // The copy inherits the source's permissions, which may be read-only.
    QFile(destination).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return destination;
}

void remplacerOctets(const QString& fichier, const QByteArray& avant, const QByteArray& apres) {
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "lecture impossible de " << fichier.toStdString();
        return;
    }
    const QByteArray contenu = f.readAll();
    f.close();
    const qsizetype position = contenu.indexOf(avant);
    // Searching again from position + 1 also catches an overlapping second occurrence; an
    // ambiguous match is refused rather than guessed.
    if (position < 0 || contenu.indexOf(avant, position + 1) >= 0 || avant.size() != apres.size()) {
        ADD_FAILURE() << "octets à remplacer introuvables ou ambigus dans "
                      << fichier.toStdString();
        return;
    }
    ecrire(fichier, position, apres);
}

// Works on the raw content, without libmdb: the eight bytes of `avant` must occur once in the
// whole file, not just once in the table.
void changerVersion(const QString& fichier, double avant, double apres) {
    remplacerOctets(fichier, octetsDouble(avant), octetsDouble(apres));
}

void ecrireValeur(const QString& fichier, const QString& table, const QString& cle,
                  qint32 valeurCle, const QString& colonne, const QByteArray& octets) {
    const std::optional<Champ> champ = trouver(fichier, table, cle, valeurCle, colonne);
    // A size mismatch would spill into the next value or leave old bytes behind.
    if (!champ || champ->taille != octets.size()) {
        ADD_FAILURE() << "valeur introuvable : " << table.toStdString() << "."
                      << colonne.toStdString();
        return;
    }
    ecrire(fichier, champ->decalage, octets);
}

void annulerValeur(const QString& fichier, const QString& table, const QString& cle,
                   qint32 valeurCle, const QString& colonne) {
    const std::optional<Champ> champ = trouver(fichier, table, cle, valeurCle, colonne);
    if (!champ) {
        ADD_FAILURE() << "valeur introuvable : " << table.toStdString() << "."
                      << colonne.toStdString();
        return;
    }
    QFile f(fichier);
    char masque = 0;
    if (!f.open(QIODevice::ReadOnly) || !f.seek(champ->masque) || !f.getChar(&masque)) {
        ADD_FAILURE() << "masque illisible dans " << fichier.toStdString();
        return;
    }
    f.close();
    // A set bit means a value is present, so clearing it makes the column Null: 0xFF with bit 2
    // cleared gives 0xFB. The value's own bytes stay in the row, unread.
    ecrire(fichier, champ->masque, QByteArray(1, char(masque & ~(1 << champ->bit))));
}

void changerCompteur(const QString& fichier, const QString& table, qint32 dernier) {
    MdbHandle* mdb = mdb_open(QFile::encodeName(fichier).constData(), MDB_NOFLAGS);
    MdbTableDef* t = mdb ? mdb_read_table_by_name(mdb, table.toUtf8().data(), MDB_TABLE) : nullptr;
    // Taken before t is freed. For a definition on page 5, the counter is at 5 * 4096 + 0x14 =
    // 20500.
    const qint64 page = t ? qint64(t->entry->table_pg) : -1;
    if (t)
        mdb_free_tabledef(t);
    if (mdb)
        mdb_close(mdb);
    if (page < 0) {
        ADD_FAILURE() << "table introuvable : " << table.toStdString();
        return;
    }
    ecrire(fichier, page * TaillePage + DernierCompteur, octetsLong(dernier));
}

QByteArray octetsDouble(double valeur) {
    QByteArray b(sizeof valeur, 0);
    qToLittleEndian(valeur, b.data());
    return b;
}

QByteArray octetsSimple(float valeur) {
    QByteArray b(sizeof valeur, 0);
    qToLittleEndian(valeur, b.data());
    return b;
}

// The order does not depend on the machine: 258 gives 02 01 00 00.
QByteArray octetsLong(qint32 valeur) {
    QByteArray b(sizeof valeur, 0);
    qToLittleEndian(valeur, b.data());
    return b;
}

} // namespace RetoucheAccess

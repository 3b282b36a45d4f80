/*
 * Prepares one SQL statement and runs it again and again with new values, on SQLite through a raw
 * sqlite3_stmt or on PostgreSQL through a QSqlQuery. The constructor picks the engine, and the
 * methods then branch on whether m_requete is set. A caller binds with lier(), then calls
 * executer() for a write, or ligneSuivante() until it gives false, reading with valeur() or
 * remplir() in between. SQLite errors end in echouer(), which throws.
 */
#include "instructionrepetee.h"

#include "common/logeraerror.h"
#include "dbvalues.h"
#include "moteur.h"
#include "moteursqlite.h"
#include "sql.h"

#include <QSqlError>
#include <QSqlField>
#include <sqlite3.h>

InstructionRepetee::InstructionRepetee(const QSqlDatabase& db, const QString& sqlAccess) {
    m_sql = Sql::instructionMoteur(db, sqlAccess);
    if (moteurDe(db) == Moteur::PostgreSql) {
        m_db = db;
        m_requete = Sql::preparer(db, sqlAccess);
        return;
    }
    m_base = moteurSqlite(db);
    if (!m_base)
        throw LogeraError(NumeroErreur::Generique,
                          QStringLiteral("La base de données n'est pas ouverte."));
    const QByteArray texte = m_sql.toUtf8();
    const int code =
        sqlite3_prepare_v2(m_base, texte.constData(), int(texte.size()), &m_instruction, nullptr);
    if (code != SQLITE_OK)
        echouer(code);
    // One slot for each '?': three parameters give slots 0 to 2, and a text bound at position 3
    // makes at() throw.
    m_textes.resize(static_cast<std::size_t>(sqlite3_bind_parameter_count(m_instruction)));
}

InstructionRepetee::~InstructionRepetee() {
    // Does nothing on a null pointer, which is what the server path leaves here. The connection
    // itself stays open.
    sqlite3_finalize(m_instruction);
}

// On SQLite, a statement still giving rows refuses new values: read to the end or call terminer()
// first.
void InstructionRepetee::lier(int position, const QVariant& valeur) {
    if (m_requete) {
        Sql::lier(*m_requete, position, valeur);
        return;
    }
    const QVariant v = ValeursBase::versBase(valeur);
    // SQLite numbers its parameters from 1, so position 0 becomes 1.
    const int i = position + 1;
    int code = SQLITE_OK;
    // Tested before the type, since a null that carries a type would otherwise be stored as 0 or
    // as an empty text.
    if (v.isNull()) {
        code = sqlite3_bind_null(m_instruction, i);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::Long:
            code = sqlite3_bind_int64(m_instruction, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
        // An unsigned 64-bit number can exceed SQLite's signed integers, so it goes in as a real,
        // exact up to 2^53.
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            code = sqlite3_bind_double(m_instruction, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray octets = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because `octets` is gone before the
            // statement runs.
            code = sqlite3_bind_blob64(m_instruction, i, octets.constData(),
                                       sqlite3_uint64(octets.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Qt's UTF-8 is faster than the engine's own conversion.
            QByteArray& texte = m_textes.at(static_cast<std::size_t>(position));
            texte = v.toString().toUtf8();
            code = sqlite3_bind_text(m_instruction, i, texte.constData(), int(texte.size()),
                                     SQLITE_STATIC);
            break;
        }
        }
    }
    if (code != SQLITE_OK)
        echouer(code);
}

void InstructionRepetee::lancerSurServeur() {
    Sql::executerPrepare(*m_requete);
    m_lancee = true;
}

void InstructionRepetee::executer() {
    if (m_requete) {
        lancerSurServeur();
        m_lancee = false;
        return;
    }
    const int code = sqlite3_step(m_instruction);
    // Reset before the code is tested, so that the statement can run again even after a failure. A
    // first row (SQLITE_ROW) counts as success and is dropped.
    sqlite3_reset(m_instruction);
    if (code != SQLITE_DONE && code != SQLITE_ROW)
        echouer(code);
    // Without this, a parameter left unbound for the next row would keep this row's value;
    // cleared, it is NULL.
    sqlite3_clear_bindings(m_instruction);
}

qint64 InstructionRepetee::derniereCle() const {
    if (m_requete)
        return Sql::derniereCle(m_db);
    // The key belongs to the connection, not to this statement: read it before anything else
    // inserts on the same connection.
    return sqlite3_last_insert_rowid(m_base);
}

qint64 InstructionRepetee::inserer(const QVariantList& valeurs) {
    for (qsizetype i = 0; i < valeurs.size(); ++i)
        lier(static_cast<int>(i), valeurs[i]);
    executer();
    return derniereCle();
}

bool InstructionRepetee::ligneSuivante() {
    if (m_requete) {
        if (!m_lancee)
            lancerSurServeur();
        if (Sql::suivant(*m_requete))
            return true;
        // Clears m_lancee, so the next call runs the statement again instead of reading on.
        terminer();
        return false;
    }
    const int code = sqlite3_step(m_instruction);
    if (code == SQLITE_ROW)
        return true;
    // `code` is already saved, so the statement can be reset before the error is thrown.
    terminer();
    if (code != SQLITE_DONE)
        echouer(code);
    return false;
}

QVariant InstructionRepetee::valeur(int colonne) const {
    if (m_requete) {
        // The same kinds of value as from the file: Null without a type,
        // whole numbers as qint64.
        const QVariant v = m_requete->value(colonne);
        if (v.isNull())
            return {};
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::LongLong:
            return QVariant(qint64(v.toLongLong()));
        default:
            return v;
        }
    }
    // SQLite types each value, not the column: the same column may give a qint64 in one row and a
    // double in the next.
    switch (sqlite3_column_type(m_instruction, colonne)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_instruction, colonne)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_instruction, colonne));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_instruction, colonne)),
                          sqlite3_column_bytes(m_instruction, colonne));
    default: {
        // The text as the engine stores it (UTF-8: no conversion there),
        // then its length in the same encoding.
        const auto* texte =
            reinterpret_cast<const char*>(sqlite3_column_text(m_instruction, colonne));
        return QString::fromUtf8(texte, sqlite3_column_bytes(m_instruction, colonne));
    }
    }
}

QSqlRecord InstructionRepetee::enregistrement() {
    if (m_requete) {
        // The server names the columns once the statement has run.
        if (!m_lancee)
            lancerSurServeur();
        // m_lancee stays true, so ligneSuivante() starts at the first row of this run without a
        // second one.
        QSqlRecord r = m_requete->record();
        r.clearValues();
        return r;
    }
    QSqlRecord r;
    // SQLite knows the columns from the prepared statement, so nothing is run here.
    for (int i = 0; i < sqlite3_column_count(m_instruction); ++i)
        r.append(QSqlField(QString::fromUtf8(sqlite3_column_name(m_instruction, i))));
    return r;
}

// Fills by position, so the fields must keep the order enregistrement() gave them. Nulls are
// written too, so one record can serve for row after row.
void InstructionRepetee::remplir(QSqlRecord& ligne) const {
    for (int i = 0; i < ligne.count(); ++i)
        ligne.setValue(i, valeur(i));
}

void InstructionRepetee::terminer() {
    if (m_requete) {
        m_requete->finish();
        m_lancee = false;
        return;
    }
    // The result is ignored: it only repeats the error of the last step, which the caller has
    // already seen.
    sqlite3_reset(m_instruction);
    sqlite3_clear_bindings(m_instruction);
}

void InstructionRepetee::echouer(int code) const {
    // The connection's extended code is used only if its low byte matches `code`: 2067 (unique
    // constraint) & 0xFF is 19, the general constraint error, so 2067 is reported. Otherwise it
    // belongs to another call, and `code` is kept.
    const int etendu = m_base ? sqlite3_extended_errcode(m_base) : code;
    Sql::echec(QSqlError(QString(), QString::fromUtf8(m_base ? sqlite3_errmsg(m_base) : ""),
                         QSqlError::StatementError,
                         QString::number((etendu & 0xFF) == (code & 0xFF) ? etendu : code)),
               m_sql);
}

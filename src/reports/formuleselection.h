#pragma once

#include "common/logeraerror.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The selection formulas of the reports, in the language their callers
// write: {Source.Champ} fields, the comparisons = <> < > <= >=, AND, OR,
// NOT, parentheses, texts in single quotes (an apostrophe doubled) or in
// double quotes, numbers, true and false. A formula is parsed, never pasted
// into SQL: it becomes a condition on the record source's columns with
// every value bound as a parameter.
namespace FormuleSelection {

// The condition, ready for "... WHERE <texte>" with `valeurs` bound in
// order; empty for an empty formula (every record).
struct Condition {
    QString texte;
    QVariantList valeurs;
};

// A formula that does not parse, or names another source or an unknown
// field: error 13, naming the position (counted from 1).
class FormuleIncorrecte : public LogeraError {
public:
    FormuleIncorrecte(int position, const QString& raison);
};

// `source` is the record source's name as formulas write it
// (Etat_facture_loyer), `colonnes` its columns as the database names them;
// a field is matched without regard to case, and written with the column's
// own name. True and false are the stored yes/no values -1 and 0.
Condition traduire(const QString& formule, const QString& source, const QStringList& colonnes);

} // namespace FormuleSelection

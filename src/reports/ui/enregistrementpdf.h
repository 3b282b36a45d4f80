#pragma once

#include "reports/documentetat.h"

#include <QDate>
#include <QString>
#include <memory>

class ApercuEtat;

// The preview's "Enregistrer en PDF": the report written as a PDF file,
// proposed in the user's documents folder under the report's title and
// day; an existing file is replaced only once the user has agreed.
namespace EnregistrementPdf {

// "<documents>/<titre> <aaaa-mm-jj>.pdf", the title made a file's name.
QString fichierPropose(const QString& titre, const QDate& jour);

// Adds the action to the preview's tool bar.
void permettre(ApercuEtat* apercu, std::shared_ptr<const Etats::DocumentEtat> document,
               const QDate& jour);

} // namespace EnregistrementPdf

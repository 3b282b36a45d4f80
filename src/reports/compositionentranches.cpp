/*
 * Composes a report one record at a time, each part being a document of its own. The template is
 * first cut into three pieces, or refused when its page breaks or sections do not allow it. The
 * constructor then parses the pieces and renders the outer two once, and the records are rendered
 * in slices when a part is asked for. Recently used slices are kept in a list that a mutex guards,
 * as parts may be requested from several threads.
 */
#include "compositionentranches.h"

#include "common/logeraerror.h"

#include <QDir>

namespace Etats {

namespace mu = kainjow::mustache;

namespace {

// Searched as a substring, so page-break-inside or page-break-after also makes decouper refuse the
// template.
const QString SautDePage = QStringLiteral("page-break");

bool blanc(QStringView texte) {
    return texte.trimmed().isEmpty();
}

// Where a cut before the tag at `debut`, ending at `fin`, falls: at the
// start of its line when the tag stands alone on it, so that the pieces
// render as the whole template does.
qsizetype coupureAvant(const QString& modele, qsizetype debut, qsizetype fin) {
    const qsizetype ligne = modele.lastIndexOf(u'\n', debut - 1) + 1;
    qsizetype finLigne = modele.indexOf(u'\n', fin);
    if (finLigne < 0)
        finLigne = modele.size();
    // In "<body>\n  {{#lignes}}\n" the tag starts at 9 and the cut falls at 7, before the
    // indentation; in "<td>{{#lignes}}" it falls at the tag itself.
    return blanc(QStringView(modele).mid(ligne, debut - ligne)) &&
                   blanc(QStringView(modele).mid(fin, finLigne - fin))
               ? ligne
               : debut;
}

// The same after the tag: past the end of its line when it stands alone.
qsizetype coupureApres(const QString& modele, qsizetype debut, qsizetype fin) {
    const qsizetype ligne = modele.lastIndexOf(u'\n', debut - 1) + 1;
    const qsizetype finLigne = modele.indexOf(u'\n', fin);
    const qsizetype finTexte = finLigne < 0 ? modele.size() : finLigne;
    // The newline goes with the tag's line; on a last line without one, the cut is the end of the
    // text.
    return blanc(QStringView(modele).mid(ligne, debut - ligne)) &&
                   blanc(QStringView(modele).mid(fin, finTexte - fin))
               ? (finLigne < 0 ? modele.size() : finLigne + 1)
               : fin;
}

mu::mustache gabarit(const QString& texte, const QString& chemin) {
    mu::mustache g(texte.toStdString());
    if (!g.is_valid())
        throw LogeraError(
            NumeroErreur::Generique,
            QStringLiteral("Le modèle d'état « %1 » est incorrect : %2")
                .arg(QDir::toNativeSeparators(chemin), QString::fromStdString(g.error_message())));
    return g;
}

// `donnees` is taken by value, so the blocks are added to a copy and the context's own data stays
// unchanged.
QString rendre(mu::mustache& g, mu::data donnees, const BlocsCommuns& blocs) {
    ajouterBlocs(donnees, blocs);
    return QString::fromStdString(g.render(donnees));
}

} // namespace

std::optional<ModeleEnTranches> ModeleEnTranches::decouper(const QString& modele,
                                                           const BlocsCommuns& blocs) {
    // Such a tag changes the delimiters, and balisesDuModele recognises only the double braces.
    if (modele.contains(QStringLiteral("{{=")))
        return std::nullopt;
    std::optional<BaliseModele> ouverture;
    std::optional<BaliseModele> fermeture;
    QList<BaliseModele> ouvertes; // the sections the tag is in
    for (const BaliseModele& b : balisesDuModele(modele)) {
        // Must be worked out before the closing tag pops its section: at that moment a top-level
        // section is still the one entry in the list.
        const bool auPremierNiveau = b.genre == u'/' ? ouvertes.size() == 1 : ouvertes.isEmpty();
        const BaliseModele section =
            b.genre == u'/' && !ouvertes.isEmpty() ? ouvertes.takeLast() : b;
        if (b.genre == u'#' || b.genre == u'^')
            ouvertes << b;
        if (b.nom != QLatin1String("lignes"))
            continue;
        // Text printed only when there are no records may stand beside the
        // records' section: the pieces around it see whether there are any.
        if (auPremierNiveau && section.genre == u'^')
            continue;
        // A second {{#lignes}}, or one nested in another section, falls through to the refusal
        // below.
        if (auPremierNiveau && b.genre == u'#' && !ouverture)
            ouverture = b;
        else if (auPremierNiveau && b.genre == u'/' && ouverture &&
                 section.debut == ouverture->debut)
            fermeture = b;
        else
            return std::nullopt; // the records named elsewhere
    }
    if (!ouverture || !fermeture)
        return std::nullopt;

    ModeleEnTranches r;
    const qsizetype debut = coupureAvant(modele, ouverture->debut, ouverture->fin);
    const qsizetype fin = coupureApres(modele, fermeture->debut, fermeture->fin);
    // The three pieces joined give back the template exactly.
    r.avant = modele.left(debut);
    r.section = modele.mid(debut, fin - debut);
    r.apres = modele.mid(fin);

    // The record's first element, where its page break is asked for.
    const qsizetype corps = coupureApres(modele, ouverture->debut, ouverture->fin);
    const QStringView enregistrement = QStringView(modele).mid(corps, fermeture->debut - corps);
    const qsizetype finElement = enregistrement.indexOf(u'>');
    // The section's body must open directly with an element; even a space or a blank line before
    // it refuses the cut.
    if (!enregistrement.startsWith(u'<') || finElement < 0)
        return std::nullopt;
    const QStringView element = enregistrement.left(finElement);
    if (!element.contains(QStringLiteral("{{^premier}}")) ||
        !element.contains(QStringLiteral("page-break-before"), Qt::CaseInsensitive))
        return std::nullopt;
    if (enregistrement.mid(finElement).contains(SautDePage, Qt::CaseInsensitive) ||
        r.avant.contains(SautDePage, Qt::CaseInsensitive) ||
        r.apres.contains(SautDePage, Qt::CaseInsensitive))
        return std::nullopt;
    // The blocks are checked whether or not the template includes them.
    for (const auto& bloc : blocs)
        if (bloc.second.contains(SautDePage, Qt::CaseInsensitive))
            return std::nullopt;
    // The constructor needs both tags to give every part its own head and closing tags.
    if (!r.avant.contains(QStringLiteral("<body"), Qt::CaseInsensitive) ||
        !r.apres.contains(QStringLiteral("</body"), Qt::CaseInsensitive))
        return std::nullopt;
    return r;
}

CompositionEnTranches::CompositionEnTranches(LignesEtat lignes, std::optional<DetailEtat> detail,
                                             ParametresContexte parametres,
                                             const ModeleEnTranches& modele, BlocsCommuns blocs,
                                             const QString& chemin)
    : m_lignes(std::move(lignes)), m_detail(std::move(detail)), m_parametres(std::move(parametres)),
      m_blocs(std::move(blocs)), m_section(gabarit(modele.section, chemin)) {
    // Must point to the member, not the moved-from argument, and be set before the context is
    // built. The context keeps pointers into m_lignes and m_detail, so neither may change while it
    // lives.
    m_parametres.detail = m_detail ? &*m_detail : nullptr;
    m_contexte = std::make_unique<ContexteEnTranches>(m_lignes, m_parametres);
    mu::mustache avant = gabarit(modele.avant, chemin);
    mu::mustache apres = gabarit(modele.apres, chemin);
    // In this context `lignes` is a plain boolean, which is enough for the sections around the
    // records that test whether there are any.
    m_avant = rendre(avant, m_contexte->haut(), m_blocs);
    m_apres = rendre(apres, m_contexte->haut(), m_blocs);
    const qsizetype finTete = debutDuCorps(m_avant);
    const qsizetype fermeture = finDuCorps(m_apres);
    m_tete = m_avant.left(finTete < 0 ? m_avant.size() : finTete);
    m_fermeture = fermeture < 0 ? QString() : m_apres.mid(fermeture);
}

CompositionEnTranches::~CompositionEnTranches() = default;

int CompositionEnTranches::nombre() const {
    return static_cast<int>(m_contexte->nombre());
}

// `i` must be from 0 to nombre() - 1. Part 37 is entry 5 of slice 2. The text is copied under the
// lock, because another call could drop the slice once it is released.
QString CompositionEnTranches::partie(int i) const {
    const int t = i / Taille;
    std::lock_guard verrou(m_verrou);
    return tranche(t)[static_cast<std::size_t>(i - t * Taille)];
}

// Each record composed on its own, so that it is one part whatever it
// prints: a page break of its own (a value printed raw) lays out within
// its part, on a page of its own.
const std::vector<QString>& CompositionEnTranches::tranche(int t) const {
    for (auto it = m_gardees.begin(); it != m_gardees.end(); ++it)
        if (it->first == t) {
            // Moves the slice to the front without copying it, which keeps the list in order of
            // last use.
            m_gardees.splice(m_gardees.begin(), m_gardees, it);
            return m_gardees.front().second;
        }
    const int debut = t * Taille;
    // The last slice may be short: with 40 records, slice 2 runs from 32 to 40.
    const int fin = std::min(nombre(), debut + Taille);
    std::vector<QString> parties;
    parties.reserve(static_cast<std::size_t>(fin - debut));
    for (int i = debut; i < fin; ++i) {
        // Passing the record's own rank makes `premier` true for record 0 alone.
        const QString enregistrement = rendre(m_section, m_contexte->tranche(i, i + 1), m_blocs);
        // The first part carries the full text before the records and the last the full text after
        // them; a single record gets both. The parts between have just the head and the closing
        // tags.
        parties.push_back((i == 0 ? m_avant : m_tete) +
                          (i == 0 ? enregistrement : sansSautInitial(enregistrement)) +
                          (i == nombre() - 1 ? m_apres : m_fermeture));
    }
    m_gardees.emplace_front(t, std::move(parties));
    // The seventh slice pushes out the one unused for longest, never the one just put in front and
    // returned.
    if (m_gardees.size() > Gardees)
        m_gardees.pop_back();
    return m_gardees.front().second;
}

} // namespace Etats

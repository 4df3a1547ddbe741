/*
 * Produces random text for generated workspaces from fixed phrase and name lists. It draws through
 * the caller's SeededRandom, so the same seed gives the same texts. Each function makes its draws
 * in a fixed order. The index arguments append a running number, so generated names stay distinct.
 */
#include "bench/sample_texts.h"

#include <array>

namespace tikra::bench {
namespace {

using Phrases = std::vector<std::string_view>;

// Six lists of different lengths, one for each language.
const std::array<Phrases, 6> kNotePhrases = {{
    {"Abstimmung mit dem Kunden zur Startseite", "Fehlerbehebung im Anmeldeformular",
     "Änderungswünsche eingearbeitet", "Rückfragen zur Schnittstelle geklärt",
     "Entwurf für das Angebot überarbeitet", "Daten für den Monatsbericht geprüft",
     "Besprechung „Zeitplan Q3“ vorbereitet", "Übergabe an das Team – offene Punkte notiert"},
    {"Call with the client about the launch plan", "Fixed the date picker on Safari",
     "Reviewed pull request #412", "Drafted the quarterly report",
     "Workshop follow-up: action items sent", "Migrated the staging database",
     "Wrote tests for the import", "Meeting notes 📝 shared with the team"},
    {"Réunion de suivi avec l’équipe produit", "Correction des libellés de la facture",
     "Préparation de la présentation client", "Analyse des retours utilisateurs",
     "Mise à jour de la documentation", "Échange téléphonique avec le fournisseur"},
    {"Revisión del diseño con el cliente", "Corrección de errores en el informe",
     "Preparación de la reunión de año nuevo", "Traducción de la página de inicio",
     "Llamada con el equipo de diseño ☕", "Actualización del presupuesto"},
    {"Riunione con il cliente per il preventivo", "Correzione dei testi della home page",
     "Analisi dei requisiti, più dettagli", "Aggiornamento della documentazione tecnica",
     "Verifica delle fatture di città e regione"},
    {"Overleg met de klant over de planning", "Bugfix in het contactformulier",
     "Rapportage voor het kwartaal afgerond", "Ontwerp van de nieuwsbrief bijgewerkt",
     "Gesprek met de leverancier over één offerte"},
}};

const Phrases kCompanyWords = {"Müller",   "Schneider", "Dubois",      "García",    "Rossi",
                               "de Vries", "Smith",     "Nordlicht",   "Sonnenhof", "Atelier Lune",
                               "Bianchi",  "Jansen",    "Blue Harbor", "Kranich",   "Olivares"};
const Phrases kCompanySuffixes = {"GmbH", "& Söhne", "SARL", "S.L.", "S.r.l.",
                                  "B.V.", "Ltd",     "KG",   "e.K.", "AG"};
const Phrases kProjectKinds = {"Website relaunch", "Onlineshop",  "Buchhaltung",    "App prototype",
                               "Support",          "Maintenance", "Rédaction",      "Consultoría",
                               "Traduzione",       "Nieuwsbrief", "Data migration", "Schulung"};
const Phrases kActivityNames = {"Development", "Design",        "Meetings",   "Konzeption",
                                "Testing",     "Support",       "Travel",     "Beratung",
                                "Rédaction",   "Revisión",      "Formazione", "Projectbeheer",
                                "Research",    "Dokumentation", "Review"};
const Phrases kStreets = {"Hauptstraße", "Rue de la Paix", "Calle Mayor",
                          "Via Roma",    "Kerkstraat",     "High Street"};
const Phrases kCities = {"10115 Berlin", "75002 Paris",    "28013 Madrid",
                         "00184 Roma",   "1012 Amsterdam", "London EC1A 1BB"};

// Chooses a language first and then a phrase, so each language is equally likely however many
// phrases it holds. A given Dutch phrase comes up one time in 30 (1/6 × 1/5), and a given English
// one one time in 48.
std::string phrase(SeededRandom& random) {
  return std::string(random.pick(random.pick(kNotePhrases)));
}

}  // namespace

std::string sampleNote(SeededRandom& random) {
  // roll runs from 0 to 99: 15 values give an empty note, 70 a single phrase, 10 two phrases
  // joined by "; ", and 5 two phrases on separate lines with the second starting "- ".
  const auto roll = random.between(0, 99);
  if (roll < 15) return "";
  if (roll < 85) return phrase(random);
  if (roll < 95) return phrase(random) + "; " + phrase(random);
  return phrase(random) + "\n- " + phrase(random);
}

// The trailing index + 1 keeps names unique even when the word and suffix repeat: index 0 might
// give "Rossi KG 1".
std::string sampleCustomerName(SeededRandom& random, int index) {
  return std::string(random.pick(kCompanyWords)) + " " +
         std::string(random.pick(kCompanySuffixes)) + " " + std::to_string(index + 1);
}

// Index 4 might give "Support 5".
std::string sampleProjectName(SeededRandom& random, int index) {
  return std::string(random.pick(kProjectKinds)) + " " + std::to_string(index + 1);
}

// The running number keeps activity names apart even when the same word is drawn twice.
std::string sampleActivityName(SeededRandom& random, int index) {
  return std::string(random.pick(kActivityNames)) + " " + std::to_string(index + 1);
}

// Three lines: the name, a street with a house number from 1 to 120, and a postcode and city line.
std::string sampleAddress(SeededRandom& random, std::string_view name) {
  return std::string(name) + "\n" + std::string(random.pick(kStreets)) + " " +
         std::to_string(random.between(1, 120)) + "\n" + std::string(random.pick(kCities));
}

}  // namespace tikra::bench

/*
 * Serves the education part of the catalog: one details route and one list route for most kinds,
 * with chapters and glossaries offered as lists alone. The details routes come from the shared
 * AddDetailRoute, while the list handlers read the whole kind in the requested order, drop what
 * the filters exclude and cut the page last. That order matters, because page numbers have to
 * count the items that passed the filters. Both sorts of handler refer to the store's catalog,
 * which must outlive the route table.
 */
#include "devserver/StoreError.h"
#include "devserver/routes/Routes.h"

namespace devserver {
namespace {

// The cast matters: tolower is undefined for the negative values a plain char may hold, as the
// bytes of non-ASCII text do.
std::string Lower(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

void AddEducationRoutes(RouteTable& routes, DevStore& store) {
    CatalogStore& catalog = store.Catalog();
    // A call with content_id=x looks up item x of kind education_content and gets a 404 when there
    // is none.
    AddDetailRoute(routes, catalog, "/education/content/details", "education_content",
                   "content_id");
    AddDetailRoute(routes, catalog, "/education/definition/details", "education_definition",
                   "definition_id");
    AddDetailRoute(routes, catalog, "/education/formula/details", "education_formula",
                   "formula_id");
    AddDetailRoute(routes, catalog, "/education/short_question/details", "education_short_question",
                   "short_question_id");
    AddDetailRoute(routes, catalog, "/education/essay/details", "education_essay", "essay_id");
    AddDetailRoute(routes, catalog, "/education/poem/details", "education_poem", "poem_id");
    AddDetailRoute(routes, catalog, "/education/question/details", "education_question",
                   "question_id");

    // Lists: filtered in memory (the demo catalog is small), then paged.
    struct ListRoute {
        const char* path;
        const char* kind;
    };
    for (ListRoute list : {ListRoute{"/education/contents", "education_content"},
                           ListRoute{"/education/definitions", "education_definition"},
                           ListRoute{"/education/formulas", "education_formula"},
                           ListRoute{"/education/short_questions", "education_short_question"},
                           ListRoute{"/education/essays", "education_essay"},
                           ListRoute{"/education/poems", "education_poem"},
                           ListRoute{"/education/questions", "education_question"},
                           ListRoute{"/education/chapters", "education_chapter"},
                           ListRoute{"/education/glossaries", "education_glossary"}}) {
        routes.Add(
            "GET", list.path, Guard::App, [&catalog, kind = std::string(list.kind)](Call& call) {
                std::string orderBy;
                const bool ascending = NeedAscending(call, orderBy);
                const PageRequest page = NeedPage(call);
                bool withBodies = true;
                // Bodies are sent unless the caller says otherwise; the flag is accepted in lower
                // case letters alone.
                if (call.Has("is_body_included")) {
                    std::string flag = call.Param("is_body_included");
                    if (flag != "true" && flag != "false")
                        throw StoreError(400, "is_body_included must be the text true or false");
                    withBodies = flag == "true";
                }
                // Both the search text and the item are lowered, so case does not matter. An empty
                // text switches the search off.
                const std::string search = Lower(call.Param("search_string"));
                const std::string subjectId = call.Param("subject_id"),
                                  subjectSlug = call.Param("subject_slug");
                Json picked = Json::array();
                // Subject filters that are set must all match. An item without the field reads as
                // empty and so fails a filter that is set.
                for (auto& item : catalog.List(kind, orderBy, ascending, 0, 100000)) {
                    if (!subjectId.empty() && item.value("subject_id", std::string()) != subjectId)
                        continue;
                    if (!subjectSlug.empty() &&
                        item.value("subject_slug", std::string()) != subjectSlug)
                        continue;
                    // The search runs over the item's whole JSON text, so it also finds field
                    // names and ids: searching for "subject_id" matches each item that has that
                    // field.
                    if (!search.empty() && Lower(Dump(item)).find(search) == std::string::npos)
                        continue;
                    // Done after the search, so an item can be found by words in its bodies even
                    // when the bodies are left out of the reply.
                    if (!withBodies)
                        for (const char* b : {"bodies", "bodies_en", "bodies_mm"}) item.erase(b);
                    picked.push_back(item);
                }
                return Ok(call, PageOf(picked, page));
            });
    }
}

} // namespace devserver

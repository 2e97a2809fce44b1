# The release is recorded once, in the top entry of debian/changelog: its version is the one the
# program prints and the package carries, its date the one the manual page and the metadata
# show. Read before project(), which takes the version; sets TAVORIN_RELEASE_VERSION ("1.01")
# and TAVORIN_RELEASE_DATE ("2026-12-22").
set(tavorin_changelog_file ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
file(STRINGS ${tavorin_changelog_file} tavorin_changelog REGEX "^(tavorin |  *-- )" LIMIT_COUNT 2)
list(GET tavorin_changelog 0 tavorin_release_line)
list(GET tavorin_changelog 1 tavorin_trailer_line)

# An upstream version, with any Debian revision left to the package.
if(NOT tavorin_release_line MATCHES "^tavorin \\(([0-9]+(\\.[0-9]+)+)[^)]*\\)")
  message(FATAL_ERROR "debian/changelog: the top entry has no version such as 1.01")
endif()
set(TAVORIN_RELEASE_VERSION ${CMAKE_MATCH_1})

# The trailer's date is RFC 5322 ("Tue, 22 Dec 2026 06:40:00 +0000").
if(NOT tavorin_trailer_line MATCHES ", ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "debian/changelog: the top entry's trailer has no date")
endif()
math(EXPR tavorin_day "${CMAKE_MATCH_1}")
set(tavorin_year ${CMAKE_MATCH_3})
set(tavorin_month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND tavorin_month_names ${CMAKE_MATCH_2} tavorin_month)
if(tavorin_month EQUAL -1)
  message(FATAL_ERROR "debian/changelog: the top entry's trailer has no month")
endif()
math(EXPR tavorin_month "${tavorin_month} + 1")
foreach(part tavorin_month tavorin_day)
  if(${part} LESS 10)
    set(${part} 0${${part}})
  endif()
endforeach()
set(TAVORIN_RELEASE_DATE ${tavorin_year}-${tavorin_month}-${tavorin_day})

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tavorin_changelog_file})

# Writes OUT: the page PAGE with the script SCRIPT put in place of its "<!-- the program -->".
file(READ "${PAGE}" page)
file(READ "${SCRIPT}" script)
# A "</script" inside the script would end the element early.
string(REPLACE "</script" "<\\/script" script "${script}")
string(REPLACE "<!-- the program -->" "<script>\n${script}\n</script>" page "${page}")
file(WRITE "${OUT}" "${page}")

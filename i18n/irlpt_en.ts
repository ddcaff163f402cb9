<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="hr">
<context>
    <name>Advice</name>
    <message>
        <source>ponovno pokrenite program (kao usluga: systemctl --user restart irlpt, a kao usluga sustava: sudo systemctl restart irlptd)</source>
        <translation>restart the program (as a service: systemctl --user restart irlpt, as a system service: sudo systemctl restart irlptd)</translation>
    </message>
    <message>
        <source>port otvorite ponovno prelaskom između prozora (&quot;Setup&quot;, &quot;Povratak&quot;)</source>
        <translation>open the port again by switching between the windows (&quot;Setup&quot;, &quot;Back&quot;)</translation>
    </message>
    <message>
        <source>program pamti kakve bi linije D0-D7 trebale biti</source>
        <translation>the program remembers what the lines D0-D7 should be</translation>
    </message>
    <message>
        <source>krugovi na zaslonu prikazuju kakve bi linije D0-D7 trebale biti</source>
        <translation>the circles on the screen show what the lines D0-D7 should be</translation>
    </message>
    <message>
        <source> Do tada program pamti kakve bi linije D0-D7 trebale biti.</source>
        <translation> Until then the program remembers what the lines D0-D7 should be.</translation>
    </message>
    <message>
        <source> Do tada krugovi na zaslonu prikazuju kakve bi linije D0-D7 trebale biti.</source>
        <translation> Until then the circles on the screen show what the lines D0-D7 should be.</translation>
    </message>
    <message>
        <source> Program i dalje pamti kakve bi linije D0-D7 trebale biti.</source>
        <translation> The program still remembers what the lines D0-D7 should be.</translation>
    </message>
    <message>
        <source> Krugovi na zaslonu i dalje prikazuju kakve bi linije D0-D7 trebale biti.</source>
        <translation> The circles on the screen still show what the lines D0-D7 should be.</translation>
    </message>
    <message>
        <source>(program ih samo pamti)</source>
        <translation>(the program only remembers them)</translation>
    </message>
    <message>
        <source>(prikazuju se samo krugovima na zaslonu)</source>
        <translation>(shown by the circles on the screen only)</translation>
    </message>
    <message>
        <source> Pločica dobiva stanje svih releja pri sljedećoj promjeni linije.</source>
        <translation> The board gets the state of every relay at the next change of a line.</translation>
    </message>
    <message>
        <source> Pločica dobiva stanje svih releja pri sljedećoj promjeni linije ili prelasku između prozora (&quot;Setup&quot;, &quot;Povratak&quot;).</source>
        <translation> The board gets the state of every relay at the next change of a line or switch between the windows (&quot;Setup&quot;, &quot;Back&quot;).</translation>
    </message>
</context>
<context>
    <name>ChannelSettings</name>
    <message>
        <source>očekuje se \\, \, (zarez), \xHH (dvije heksadecimalne znamenke), \n, \r ili \t</source>
        <translation>expected \\, \, (comma), \xHH (two hex digits), \n, \r or \t</translation>
    </message>
    <message>
        <source>Postavke kanala %1: još %2 pogrešaka nije prikazano; popravite gornje pa ponovno pokrenite program.</source>
        <translation>Channel settings %1: %2 more errors not shown; fix those above, then restart the program.</translation>
    </message>
    <message>
        <source>Postavke kanala %1, redak %2, %3</source>
        <translation>Channel settings %1, line %2, %3</translation>
    </message>
    <message>
        <source>bez dodatnih kodova</source>
        <translation>no additional codes</translation>
    </message>
    <message>
        <source>kosa crta \ na kraju koda; %1</source>
        <translation>backslash \ at the end of a code; %1</translation>
    </message>
    <message>
        <source>nepotpun slijed %1; %2</source>
        <translation>incomplete sequence %1; %2</translation>
    </message>
    <message>
        <source>nepoznat slijed %1; %2</source>
        <translation>unknown sequence %1; %2</translation>
    </message>
    <message>
        <source>prazan kod (dva zareza zaredom ili zarez na početku ili kraju); očekuju se kodovi odvojeni zarezom</source>
        <translation>empty code (two commas in a row, or a comma at the start or end); expected codes separated by commas</translation>
    </message>
    <message>
        <source>%1 nije ni [skupina] ni ključ=vrijednost; zanemaruje se.</source>
        <translation>%1 is neither a [section] nor key=value; ignored.</translation>
    </message>
    <message>
        <source>postavka %1 stoji prije prve skupine; očekuje se najprije [D0] … [D7]. Zanemaruje se.</source>
        <translation>setting %1 comes before the first section; expected [D0] … [D7] first. Ignored.</translation>
    </message>
    <message>
        <source>[D%1] %2: %3. D%1 zadržava zadano (%4).</source>
        <translation>[D%1] %2: %3. D%1 keeps its default (%4).</translation>
    </message>
    <message>
        <source>nepoznato početno stanje %1; očekuje se off, on ili last</source>
        <translation>unknown start state %1; expected off, on or last</translation>
    </message>
    <message>
        <source>%1 nije dopušteno; očekuje se cijeli broj milisekundi od %2 do %3</source>
        <translation>%1 is not allowed; expected a whole number of milliseconds from %2 to %3</translation>
    </message>
    <message>
        <source>Postavke kanala %1 nisu obična datoteka, pa se ne čitaju. Svi kanali imaju zadane postavke. Maknite to što stoji na njezinu mjestu.</source>
        <translation>Channel settings %1 are not a regular file, so they are not read. All channels have their default settings. Remove what stands in its place.</translation>
    </message>
    <message>
        <source>Postavke kanala %1 veće su od 1 MiB, pa se ne čitaju. Svi kanali imaju zadane postavke. Takva datoteka ne može biti ispravna: provjerite je.</source>
        <translation>Channel settings %1 are larger than 1 MiB, so they are not read. All channels have their default settings. Such a file cannot be right: check it.</translation>
    </message>
    <message>
        <source>Postavke kanala %1 ne mogu se pročitati (%2). Svi kanali imaju zadane postavke. Popravite dozvole (chmod u+r) pa ponovno pokrenite program.</source>
        <translation>Channel settings %1 cannot be read (%2). All channels have their default settings. Fix the permissions (chmod u+r), then restart the program.</translation>
    </message>
    <message>
        <source>nema koda ispred znaka =; očekuje se KOD=ime, npr. KD5E=Play</source>
        <translation>no code before the =; expected CODE=name, e.g. KD5E=Play</translation>
    </message>
    <message>
        <source>prazno ime; očekuje se KOD=ime, npr. KD5E=Play</source>
        <translation>empty name; expected CODE=name, e.g. KD5E=Play</translation>
    </message>
    <message>
        <source>nepoznata skupina %1; očekuje se [D0], [D1], … [D7] ili [names]. Postavke u njoj se zanemaruju.</source>
        <translation>unknown section %1; expected [D0], [D1], … [D7] or [names]. Its settings are ignored.</translation>
    </message>
    <message>
        <source>[names] %1: %2. Taj kod ostaje bez imena.</source>
        <translation>[names] %1: %2. That code stays without a name.</translation>
    </message>
    <message>
        <source>bez blokade</source>
        <translation>no interlock</translation>
    </message>
    <message>
        <source>[general] nepoznata postavka %1; očekuje se hold_ms. Zanemaruje se.</source>
        <translation>[general] unknown setting %1; expected hold_ms. Ignored.</translation>
    </message>
    <message>
        <source>[general] hold_ms: %1. Vrijedi zadano (%2).</source>
        <translation>[general] hold_ms: %1. The default (%2) applies.</translation>
    </message>
    <message>
        <source>[D%1] nepoznata postavka %2; očekuje se name, mode, pulse_ms, start, codes, off_codes, hold_codes, interlock ili interlock_ms. Zanemaruje se.</source>
        <translation>[D%1] unknown setting %2; expected name, mode, pulse_ms, start, codes, off_codes, hold_codes, interlock or interlock_ms. Ignored.</translation>
    </message>
    <message>
        <source>nepoznat način %1; očekuje se toggle, pulse, on, off ili hold</source>
        <translation>unknown mode %1; expected toggle, pulse, on, off or hold</translation>
    </message>
    <message>
        <source>%1 nije ime skupine blokade; očekuje se do %2 slova, znamenki ili _ - .</source>
        <translation>%1 is no interlock group name; expected up to %2 letters, digits or _ - .</translation>
    </message>
</context>
<context>
    <name>CodeFile</name>
    <message>
        <source>Datoteka s kodovima %1 postoji, ali se ne može pročitati (%2). Svi kanali imaju početni kod &quot;abcdefg&quot;. Program tu datoteku neće prepisati, da se kodovi u njoj ne izgube: popravite dozvole (chmod u+rw) ili je maknite, pa ponovno pokrenite program.</source>
        <translation>The code file %1 exists but cannot be read (%2). All channels have the initial code &quot;abcdefg&quot;. The program will not overwrite that file, so that its codes are not lost: fix the permissions (chmod u+rw) or remove it, then restart the program.</translation>
    </message>
    <message>
        <source>Kodovi se neće spremati u %1: datoteka se pri pokretanju nije mogla pročitati, pa je program ne prepisuje, da se kodovi u njoj ne izgube. Naučeni kodovi vrijede do izlaska iz programa. Popravite dozvole datoteke i ponovno pokrenite program.</source>
        <translation>Codes will not be saved to %1: the file could not be read at start-up, so the program does not overwrite it, so that its codes are not lost. Learned codes hold until the program exits. Fix the file&apos;s permissions and restart the program.</translation>
    </message>
    <message>
        <source>Datoteka s kodovima %1 je simbolička veza na %2, a te datoteke nema. Svi kanali imaju početni kod &quot;abcdefg&quot;; naučeni kodovi vrijede do izlaska iz programa i ne spremaju se nikamo. Napravite datoteku (touch %2) ili maknite vezu, pa ponovno pokrenite program.</source>
        <translation>The code file %1 is a symbolic link to %2, and that file does not exist. All channels have the initial code &quot;abcdefg&quot;; learned codes hold until the program exits and are saved nowhere. Create the file (touch %2) or remove the link, then restart the program.</translation>
    </message>
    <message>
        <source>Kodovi se neće spremati u %1: to je simbolička veza na %2, a te datoteke nema, pa program ne piše nikamo. Naučeni kodovi vrijede do izlaska iz programa. Napravite datoteku (touch %2) ili maknite vezu, pa ponovno pokrenite program.</source>
        <translation>Codes will not be saved to %1: it is a symbolic link to %2, and that file does not exist, so the program writes nowhere. Learned codes hold until the program exits. Create the file (touch %2) or remove the link, then restart the program.</translation>
    </message>
    <message>
        <source>Datoteka s kodovima %1 nije obična datoteka. Svi kanali imaju početni kod &quot;abcdefg&quot;. Maknite je i ponovno pokrenite program.</source>
        <translation>The code file %1 is not a regular file. All channels have the initial code &quot;abcdefg&quot;. Remove it and restart the program.</translation>
    </message>
    <message>
        <source>Kodovi se neće spremati u %1: to nije obična datoteka, pa je program ne prepisuje. Naučeni kodovi vrijede do izlaska iz programa. Maknite je i ponovno pokrenite program.</source>
        <translation>Codes will not be saved to %1: it is not a regular file, so the program does not overwrite it. Learned codes hold until the program exits. Remove it and restart the program.</translation>
    </message>
    <message>
        <source>Datoteka s kodovima %1 je veća od 16 MiB (prava datoteka s kodovima manja je od 1 KiB), pa je program nije pročitao. Svi kanali imaju početni kod &quot;abcdefg&quot;. Program tu datoteku neće prepisati, da se ništa u njoj ne izgubi: maknite je ili zamijenite pravom, pa ponovno pokrenite program.</source>
        <translation>The code file %1 is larger than 16 MiB (a real code file is smaller than 1 KiB), so the program did not read it. All channels have the initial code &quot;abcdefg&quot;. The program will not overwrite that file, so that nothing in it is lost: remove it or replace it with a real one, then restart the program.</translation>
    </message>
    <message>
        <source>Kodovi se neće spremati u %1: datoteka je veća od 16 MiB, pa je program nije pročitao i ne prepisuje je. Naučeni kodovi vrijede do izlaska iz programa. Maknite je i ponovno pokrenite program.</source>
        <translation>Codes will not be saved to %1: the file is larger than 16 MiB, so the program did not read it and does not overwrite it. Learned codes hold until the program exits. Remove it and restart the program.</translation>
    </message>
    <message>
        <source>Kodovi se neće spremati u %1 (%2): naučeni kodovi vrijede samo do izlaska iz programa.</source>
        <translation>Codes will not be saved to %1 (%2): learned codes hold only until the program exits.</translation>
    </message>
    <message>
        <source>to je simbolička veza na %1, a te datoteke nema</source>
        <translation>it is a symbolic link to %1, and that file does not exist</translation>
    </message>
    <message>
        <source>U mapu %1 ne može se pisati (%2): naučeni kodovi vrijede samo do izlaska iz programa. %3</source>
        <translation>The folder %1 cannot be written (%2): learned codes hold only until the program exits. %3</translation>
    </message>
    <message>
        <source>Datoteka %1 je veza na %2: dajte si dozvolu pisanja u tu mapu ili neka veza vodi u mapu u koju možete pisati.</source>
        <translation>The file %1 is a link to %2: give yourself write permission on that folder, or let the link lead into a folder you can write.</translation>
    </message>
    <message>
        <source>Zadajte mapu u koju možete pisati opcijom --data-dir MAPA ili instalirajte program u mapu u koju možete pisati (npr. cmake --install build --prefix ~/.local).</source>
        <translation>Give a folder you can write with the option --data-dir FOLDER, or install the program into a folder you can write (e.g. cmake --install build --prefix ~/.local).</translation>
    </message>
    <message>
        <source>Kod je naučen, ali se nije mogao spremiti u %1 (%2). Vrijedi do izlaska iz programa; datoteka je ostala kakva je bila.</source>
        <translation>The code was learned but could not be saved to %1 (%2). It holds until the program exits; the file stayed as it was.</translation>
    </message>
    <message>
        <source>to je simbolička veza na %1, a te datoteke nema; program ne piše nikamo drugamo</source>
        <translation>it is a symbolic link to %1, and that file does not exist; the program writes nowhere else</translation>
    </message>
    <message>
        <source>Kod je naučen, ali se nije mogao spremiti u %1: datoteku upravo sprema drugi program (možda drugi irlpt u istoj mapi). Kod vrijedi do izlaska iz programa i spremit će se s idućim naučenim kodom.</source>
        <translation>The code was learned but could not be saved to %1: another program is saving the file right now (perhaps another irlpt in the same folder). The code holds until the program exits and will be saved with the next learned code.</translation>
    </message>
    <message>
        <source>to više nije obična datoteka</source>
        <translation>it is no longer a regular file</translation>
    </message>
    <message>
        <source>datoteka je u međuvremenu postala veća od 16 MiB, pa je program ne prepisuje</source>
        <translation>the file has meanwhile grown larger than 16 MiB, so the program does not overwrite it</translation>
    </message>
    <message>
        <source>Datoteka %1 promijenjena je izvan programa otkad ju je program pročitao ili spremio (ručna izmjena ili drugi irlpt u istoj mapi). Izmjene su spojene: kanali koji u ovom pokretanju nisu naučeni preuzeli su kodove iz datoteke.</source>
        <translation>The file %1 was changed outside the program since the program read or saved it (a hand edit or another irlpt in the same folder). The changes were merged: the channels not learned in this run took the codes from the file.</translation>
    </message>
    <message>
        <source>Datoteka %1 promijenjena je izvan programa otkad ju je program pročitao ili spremio (ručna izmjena ili drugi irlpt u istoj mapi). Izmjene su spojene: kanali koji u ovom pokretanju nisu naučeni preuzeli su kodove iz datoteke, a za %2, naučene u ovom pokretanju, vrijede novi kodovi umjesto onih iz datoteke.</source>
        <translation>The file %1 was changed outside the program since the program read or saved it (a hand edit or another irlpt in the same folder). The changes were merged: the channels not learned in this run took the codes from the file, and for %2, learned in this run, the new codes hold instead of those in the file.</translation>
    </message>
    <message>
        <source>to nije obična datoteka</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>datoteka je veća od 16 MiB</source>
        <translation>the file is larger than 16 MiB</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>broj releja</source>
        <translation>number of relays</translation>
    </message>
    <message>
        <source>broj linije</source>
        <translation>line number</translation>
    </message>
    <message>
        <source>UREĐAJ</source>
        <translation>DEVICE</translation>
    </message>
    <message>
        <source>serijski uređaj IR prijemnika (zadano /dev/ttyS0)</source>
        <translation>serial device of the IR receiver (default /dev/ttyS0)</translation>
    </message>
    <message>
        <source>UTIČNICA</source>
        <translation>SOCKET</translation>
    </message>
    <message>
        <source>tipke dekodira lircd, s njegove utičnice (umjesto
serijskog prijemnika); &quot;default&quot;: utičnica iz
LIRC_SOCKET_PATH, inače /run/lirc/lircd</source>
        <translation>keys are decoded by lircd, read from its socket (instead of the serial receiver); &quot;default&quot;: the socket from LIRC_SOCKET_PATH, else /run/lirc/lircd</translation>
    </message>
    <message>
        <source>uz --lirc: i ponavljanja držane tipke prebacuju liniju</source>
        <translation>with --lirc: the repeats of a held key switch the line too</translation>
    </message>
    <message>
        <source>paralelni port: uređaj ppdev (npr. /dev/parport0) ili &quot;sim&quot; za
simulirani port (zadano: port na adresi 0x378)</source>
        <translation>parallel port: a ppdev device (e.g. /dev/parport0) or &quot;sim&quot; for a simulated port (default: the port at address 0x378)</translation>
    </message>
    <message>
        <source>DATOTEKA</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>svaki poziv porta dopisuje se kao redak u DATOTEKU</source>
        <translation>every port call is appended to FILE as a line</translation>
    </message>
    <message>
        <source>ČIP:L0,L1,...</source>
        <translation>CHIP:L0,L1,...</translation>
    </message>
    <message>
        <source>GPIO linije umjesto paralelnog porta: Dk je linija Lk
čipa ČIP (npr. gpiochip0:17,27,22; do 8 linija)</source>
        <translation>GPIO lines instead of the parallel port: Dk is line Lk of chip CHIP (e.g. gpiochip0:17,27,22; up to 8 lines)</translation>
    </message>
    <message>
        <source>bez prozora i bez zaslona (npr. kao usluga systemd): poruke idu
na stderr, prozor za učenje kodova nije dostupan; SIGTERM i
SIGINT uredno završavaju program, linije ostaju kakve jesu</source>
        <translation>no windows and no display (e.g. as a systemd service): messages go to stderr, the window for learning codes is not available; SIGTERM and SIGINT end the program cleanly, the lines stay as they are</translation>
    </message>
    <message>
        <source>MAPA</source>
        <translation>FOLDER</translation>
    </message>
    <message>
        <source>mapa s datotekama diode.dat, kanali.ini i stanje.dat (zadano:
mapa u kojoj je program)</source>
        <translation>folder of the files diode.dat, kanali.ini and stanje.dat (default: the folder the program is in)</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>MQTT poslužitelj: mqtt://POSLUŽITELJ[:PORT] (zadano 1883) ili
mqtts://POSLUŽITELJ[:PORT] (TLS, zadano 8883)</source>
        <translation>MQTT broker: mqtt://HOST[:PORT] (default 1883) or mqtts://HOST[:PORT] (TLS, default 8883)</translation>
    </message>
    <message>
        <source>CA certifikat za mqtts:// (zadano: sustavski u /etc/ssl/certs)</source>
        <translation>CA certificate for mqtts:// (default: the system&apos;s in /etc/ssl/certs)</translation>
    </message>
    <message>
        <source>IME</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>korisnik na MQTT poslužitelju; lozinka iz --mqtt-password-file
ili iz varijable okoline IRLPT_MQTT_PASSWORD</source>
        <translation>user on the MQTT broker; the password from --mqtt-password-file or from the environment variable IRLPT_MQTT_PASSWORD</translation>
    </message>
    <message>
        <source>lozinka za MQTT: prvi redak DATOTEKE</source>
        <translation>password for MQTT: the first line of FILE</translation>
    </message>
    <message>
        <source>PREFIKS</source>
        <translation>PREFIX</translation>
    </message>
    <message>
        <source>prefiks MQTT tema (zadano irlpt/&lt;ime računala&gt;)</source>
        <translation>prefix of the MQTT topics (default irlpt/&lt;host name&gt;)</translation>
    </message>
    <message>
        <source>prefiks za Home Assistant discovery (zadano homeassistant;
&quot;none&quot; isključuje discovery)</source>
        <translation>prefix for Home Assistant discovery (default homeassistant; &quot;none&quot; turns discovery off)</translation>
    </message>
    <message>
        <source>ime uređaja u Home Assistantu (zadano ime računala)</source>
        <translation>name of the device in Home Assistant (default the host name)</translation>
    </message>
    <message>
        <source>suvišan argument &quot;%1&quot;: program prima samo opcije</source>
        <translation>extra argument &quot;%1&quot;: the program takes options only</translation>
    </message>
    <message>
        <source>jezik prozora i poruka: hr (hrvatski) ili en (engleski); zadano
IRLPT_LANGUAGE, inače prema lokalizaciji (LANGUAGE, LC_ALL,
LC_MESSAGES, LANG): hrvatski za hr, bs, sr, C i POSIX</source>
        <translation>language of the windows and messages: hr (Croatian) or en (English); default IRLPT_LANGUAGE, else by the locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG): Croatian for hr, bs, sr, C and POSIX</translation>
    </message>
    <message>
        <source>opcija --language: nepoznat jezik &quot;%1&quot; (hr ili en)</source>
        <translation>option --language: unknown language &quot;%1&quot; (hr or en)</translation>
    </message>
    <message>
        <source>opcija %1 traži vrijednost</source>
        <translation>option %1 needs a value</translation>
    </message>
    <message>
        <source>opcija %1 ne prima vrijednost</source>
        <translation>option %1 takes no value</translation>
    </message>
    <message>
        <source>nepoznata opcija: %1</source>
        <translation>unknown option: %1</translation>
    </message>
    <message>
        <source>opcija %1 traži vrijednost (%2)</source>
        <translation>option %1 needs a value (%2)</translation>
    </message>
    <message>
        <source>prikaži ovu pomoć</source>
        <translation>show this help</translation>
    </message>
    <message>
        <source>prikaži inačicu</source>
        <translation>show the version</translation>
    </message>
    <message>
        <source>ili</source>
        <translation>or</translation>
    </message>
    <message>
        <source>cijeli broj od %1 naviše</source>
        <translation>a whole number from %1 up</translation>
    </message>
    <message>
        <source>cijeli broj od %1 do %2</source>
        <translation>a whole number from %1 to %2</translation>
    </message>
    <message>
        <source>opcija %1: %2 nije %3 (%4)</source>
        <translation>option %1: %2 is not a %3 (%4)</translation>
    </message>
    <message>
        <source>opcija %1: %2 %3 nije %4</source>
        <translation>option %1: the %2 %3 is not %4</translation>
    </message>
    <message>
        <source>ni</source>
        <translation>or</translation>
    </message>
    <message>
        <source>opcija %1: %2 %3 je prevelik (%4)</source>
        <translation>option %1: the %2 %3 is too big (%4)</translation>
    </message>
    <message>
        <source>opcija %1: %2 %3 je premalen (%4)</source>
        <translation>option %1: the %2 %3 is too small (%4)</translation>
    </message>
    <message>
        <source>PUTANJA</source>
        <translation>PATH</translation>
    </message>
    <message>
        <source>napravi simboličku vezu PUTANJA na uređaj; ako PUTANJA već postoji (i kao veza), program ništa ne mijenja i završava; pri izlasku se veza briše</source>
        <translation>make a symbolic link PATH to the device; if PATH exists already (a link too), the program changes nothing and ends; the link is removed on exit</translation>
    </message>
    <message>
        <source>TIPKE</source>
        <translation>KEYS</translation>
    </message>
    <message>
        <source>pritisni redom navedene tipke (razmak 500 ms) čim program otvori uređaj, pa nastavi raditi</source>
        <translation>press the given keys in turn (500 ms apart) as soon as the program opens the device, then keep running</translation>
    </message>
    <message>
        <source>%1 (pomoć: %2 --help)</source>
        <translation>%1 (help: %2 --help)</translation>
    </message>
    <message>
        <source>[ADRESA:]PORT</source>
        <translation>[ADDRESS:]PORT</translation>
    </message>
    <message>
        <source>web stranica i HTTP API linija na ADRESI (zadano 127.0.0.1),
npr. --http 8080; druga adresa samo uz --http-token-file</source>
        <translation>a web page and an HTTP API of the lines on ADDRESS (default 127.0.0.1), e.g. --http 8080; another address only with --http-token-file</translation>
    </message>
    <message>
        <source>pristupni ključ za stranicu i API: prvi redak DATOTEKE</source>
        <translation>the access token for the page and the API: the first line of FILE</translation>
    </message>
    <message>
        <source>broj porta</source>
        <translation>port number</translation>
    </message>
    <message>
        <source>adresa stranice kako je otvaraju druga računala (za Home
Assistant), npr. https://irlpt.kuca.lan/; zadano: adresa iz
--http ako nije lokalna (127.0.0.1)</source>
        <translation>the page&apos;s address as other machines open it (for Home
Assistant), e.g. https://irlpt.home.lan/; default: the
--http address unless it is a local one (127.0.0.1)</translation>
    </message>
    <message>
        <source>bez prozora i bez zaslona (npr. preko ssh): tipke 0-9 čitaju se sa standardnog ulaza, s terminala bez jeke i bez uređivanja retka (držana tipka ponavlja svoj kod); q ili Ctrl+C završava program</source>
        <translation>no window and no display (e.g. over ssh): keys 0-9 are read from standard input, from a terminal without echo and without line editing (a held key repeats its code); q or Ctrl+C ends the program</translation>
    </message>
    <message>
        <source>UREĐAJ[:N]|hid[:SERIJSKI]</source>
        <translation>DEVICE[:N]|hid[:SERIAL]</translation>
    </message>
    <message>
        <source>USB relejna pločica (CH340, 9600 baud) s N releja (1, 2,
4 ili 8; zadano 8) umjesto paralelnog porta; hid: USB HID
pločica USBRelayN (16c0:05df), s više njih ona sa SERIJSKIM brojem</source>
        <translation>USB relay board (CH340, 9600 baud) with N relays (1, 2, 4 or 8; default 8) instead of the parallel port; hid: a USB HID board USBRelayN (16c0:05df), with several the one with that SERIAL</translation>
    </message>
    <message>
        <source>kodove dekodira jezgra (umjesto serijskog prijemnika):
/dev/lircN, /dev/input/eventN ili &quot;auto&quot; (prvi IR
prijemnik u /sys/class/rc)</source>
        <translation>codes decoded by the kernel (instead of the serial receiver): /dev/lircN, /dev/input/eventN or &quot;auto&quot; (the first IR receiver in /sys/class/rc)</translation>
    </message>
</context>
<context>
    <name>DeviceAccess</name>
    <message>
        <source>Dodajte se u grupu %1 (sudo usermod -aG %1 $USER), odjavite se i ponovno prijavite.</source>
        <translation>Add yourself to the group %1 (sudo usermod -aG %1 $USER), log out and log in again.</translation>
    </message>
    <message>
        <source>Dozvole uređaja treba promijeniti tako da ga grupa korisnika smije čitati i pisati, trajno pravilom udev (npr. %1GROUP=&quot;%2&quot;, MODE=&quot;0660&quot; u /etc/udev/rules.d/), pa se dodati u tu grupu.</source>
        <translation>The device&apos;s permissions must let a group of users read and write it, lastingly through a udev rule (e.g. %1GROUP=&quot;%2&quot;, MODE=&quot;0660&quot; in /etc/udev/rules.d/); then join that group.</translation>
    </message>
</context>
<context>
    <name>DeviceStatus</name>
    <message>
        <source>otvoren</source>
        <translation>open</translation>
    </message>
    <message>
        <source>zatvoren (prozor za učenje ga ima, ili se nije mogao otvoriti)</source>
        <translation>closed (the learning window has it, or it could not be opened)</translation>
    </message>
    <message>
        <source>zatvoren (nije se mogao otvoriti, ili lircd nije spojen)</source>
        <translation>closed (it could not be opened, or lircd is not connected)</translation>
    </message>
    <message>
        <source>javio je grešku (vidi poruke)</source>
        <translation>reported an error (see the messages)</translation>
    </message>
    <message>
        <source>u redu</source>
        <translation>fine</translation>
    </message>
    <message>
        <source>spojen</source>
        <translation>connected</translation>
    </message>
    <message>
        <source>nije spojen</source>
        <translation>not connected</translation>
    </message>
    <message>
        <source>izgubljen (uređaj je nestao ili lircd ne odgovara; vidi poruke)</source>
        <translation>lost (the device vanished or lircd does not answer; see the messages)</translation>
    </message>
</context>
<context>
    <name>Discovery</name>
    <message>
        <source>Nauči kod %1</source>
        <translation>Learn code %1</translation>
    </message>
    <message>
        <source>Naučeni kod %1</source>
        <translation>Learned code %1</translation>
    </message>
    <message>
        <source>relejna pločica s jednim relejem</source>
        <translation>relay board with one relay</translation>
    </message>
    <message>
        <source>relejna pločica s %1 releja</source>
        <translation>relay board with %1 relays</translation>
    </message>
    <message>
        <source>GPIO čip %1</source>
        <translation>GPIO chip %1</translation>
    </message>
    <message>
        <source>simulirani port</source>
        <translation>simulated port</translation>
    </message>
    <message>
        <source>paralelni port</source>
        <translation>parallel port</translation>
    </message>
    <message>
        <source>Prijemnik</source>
        <translation>Receiver</translation>
    </message>
    <message>
        <source>Izlazi</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>Zadnji primljeni kod</source>
        <translation>Last code received</translation>
    </message>
    <message>
        <source>USB HID relejna pločica</source>
        <translation>USB HID relay board</translation>
    </message>
</context>
<context>
    <name>DisplayCheck</name>
    <message>
        <source>nema grafičkog zaslona (DISPLAY i WAYLAND_DISPLAY nisu postavljeni). Pokrenite program u grafičkoj sesiji ili preko ssh -X; bez zaslona radi s QT_QPA_PLATFORM=offscreen (prozori se tada ne vide).</source>
        <translation>no graphical display (DISPLAY and WAYLAND_DISPLAY are not set). Run the program in a graphical session or over ssh -X; without a display it runs with QT_QPA_PLATFORM=offscreen (the windows are not seen then).</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>Upravlje sa IR na paralelnom portu</source>
        <translation>IR control of the parallel port</translation>
    </message>
    <message>
        <source>UPRAVLJANJE DALJINSKIM UPRAVLJACEM</source>
        <translation>SWITCHING BY REMOTE CONTROL</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Setup</translation>
    </message>
</context>
<context>
    <name>Form2</name>
    <message>
        <source>Prezimanje kodova daljinskog upravljaca</source>
        <translation>Learning remote control codes</translation>
    </message>
    <message>
        <source>PREUZIMANJE KODOVA </source>
        <translation>LEARNING CODES </translation>
    </message>
    <message>
        <source>Preuzmi kod</source>
        <translation>Take code</translation>
    </message>
    <message>
        <source>Povratak</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Dioda-%1</source>
        <translation>Diode-%1</translation>
    </message>
    <message>
        <source> %1 Primljen je karakter !!!</source>
        <translation> %1 Character received !!!</translation>
    </message>
</context>
<context>
    <name>Gpio</name>
    <message>
        <source>GPIO čip %1 nije pronađen. Čipove ovog računala pokazuju ls /dev/gpiochip* i gpiodetect (paket gpiod); navedite pravi u --gpio (npr. --gpio gpiochip0:17,27,22).</source>
        <translation>GPIO chip %1 was not found. This computer&apos;s chips are shown by ls /dev/gpiochip* and gpiodetect (package gpiod); give the right one in --gpio (e.g. --gpio gpiochip0:17,27,22).</translation>
    </message>
    <message>
        <source>Nemate dozvolu za GPIO čip %1. </source>
        <translation>You have no permission for the GPIO chip %1. </translation>
    </message>
    <message>
        <source>%1 nije GPIO čip. Navedite čip u --gpio imenom ili putanjom (npr. gpiochip0 ili /dev/gpiochip0).</source>
        <translation>%1 is not a GPIO chip. Give the chip in --gpio by name or path (e.g. gpiochip0 or /dev/gpiochip0).</translation>
    </message>
    <message>
        <source>GPIO čip %1 ne može se otvoriti (kod pogreške %2).</source>
        <translation>GPIO chip %1 cannot be opened (error code %2).</translation>
    </message>
    <message>
        <source>GPIO čip %1 nema liniju %2: ima %3 linija (0-%4). Ispravite brojeve linija u --gpio.</source>
        <translation>GPIO chip %1 has no line %2: it has %3 lines (0-%4). Correct the line numbers in --gpio.</translation>
    </message>
    <message>
        <source>GPIO linija %1 čipa %2 je zauzeta: drži je upravljački program jezgre ili drugi program. Oslobodite je ili izaberite drugu liniju u --gpio, pa ponovno pokrenite program.</source>
        <translation>GPIO line %1 of chip %2 is busy: a kernel driver or another program holds it. Free it or choose another line in --gpio, then restart the program.</translation>
    </message>
    <message>
        <source>GPIO linija %1 čipa %2 je zauzeta: drži je &quot;%3&quot;. Oslobodite je ili izaberite drugu liniju u --gpio, pa ponovno pokrenite program.</source>
        <translation>GPIO line %1 of chip %2 is busy: &quot;%3&quot; holds it. Free it or choose another line in --gpio, then restart the program.</translation>
    </message>
    <message>
        <source>GPIO linije %1 čipa %2 su zauzete: drži ih drugi program ili upravljački program jezgre.</source>
        <translation>GPIO lines %1 of chip %2 are busy: another program or a kernel driver holds them.</translation>
    </message>
    <message>
        <source>GPIO linije %1 čipa %2 ne mogu se zauzeti kao izlazi (kod pogreške %3).</source>
        <translation>GPIO lines %1 of chip %2 cannot be taken as outputs (error code %3).</translation>
    </message>
    <message>
        <source>GPIO linije %1 čipa %2 ne mogu se zauzeti kao izlazi.</source>
        <translation>GPIO lines %1 of chip %2 cannot be taken as outputs.</translation>
    </message>
    <message>
        <source>GPIO linije čipa %1 ne mogu se postaviti (kod pogreške %2).</source>
        <translation>The GPIO lines of chip %1 cannot be set (error code %2).</translation>
    </message>
    <message>
        <source>GPIO linije čipa %1 ne mogu se postaviti.</source>
        <translation>The GPIO lines of chip %1 cannot be set.</translation>
    </message>
    <message>
        <source> Program radi dalje bez GPIO linija: %1.</source>
        <translation> The program goes on without GPIO lines: %1.</translation>
    </message>
    <message>
        <source>GPIO čip %1: D0 upravlja linijom %2, a D1-D7 ne upravljaju ničim %3.</source>
        <translation>GPIO chip %1: D0 drives line %2, and D1-D7 drive nothing %3.</translation>
    </message>
    <message>
        <source>GPIO čip %1: D0-D6 upravljaju linijama %2, a D7 ne upravlja ničim %3.</source>
        <translation>GPIO chip %1: D0-D6 drive lines %2, and D7 drives nothing %3.</translation>
    </message>
    <message>
        <source>GPIO čip %1: D0-D%2 upravljaju linijama %3, a D%4-D7 ne upravljaju ničim %5.</source>
        <translation>GPIO chip %1: D0-D%2 drive lines %3, and D%4-D7 drive nothing %5.</translation>
    </message>
</context>
<context>
    <name>GuardedListener</name>
    <message>
        <source>Zahtjev nije stigao cijeli na vrijeme.</source>
        <translation>The request did not arrive whole in time.</translation>
    </message>
    <message>
        <source>Previše otvorenih veza; pokušajte ponovno malo kasnije.</source>
        <translation>Too many open connections; try again a little later.</translation>
    </message>
    <message>
        <source>Zahtjev je veći od %1 KiB.</source>
        <translation>The request is larger than %1 KiB.</translation>
    </message>
    <message>
        <source>Previše otvorenih veza s adrese %1 (najviše %2); zatvorite neke ili pokušajte ponovno malo kasnije.</source>
        <translation>Too many open connections from the address %1 (at most %2); close some or try again a little later.</translation>
    </message>
</context>
<context>
    <name>HidRelayBoard</name>
    <message>
        <source>nijedna</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Relejna pločica %1 je nađena: releji dobivaju stanje linija.</source>
        <translation>Relay board %1 was found: the relays are given the lines&apos; state.</translation>
    </message>
    <message>
        <source>USB HID sa serijskim brojem %1</source>
        <translation>USB HID with serial %1</translation>
    </message>
    <message>
        <source>USB HID</source>
        <translation>USB HID</translation>
    </message>
    <message>
        <source>Relejna pločica %1 je nestala ili više ne odgovara (%2; je li odspojena?). Priključite je ponovno: program je sam traži i releji dobivaju stanje linija čim je nađe.</source>
        <translation>Relay board %1 has gone or no longer answers (%2; was it unplugged?). Plug it in again: the program looks for it by itself and gives the relays the lines&apos; state as soon as it finds it.</translation>
    </message>
    <message>
        <source>Relejna pločica %1 javlja drukčije stanje releja od poslanog: uključene bi trebale biti linije %2, a pločica javlja %3 (D0 je relej 1). Je li pločica ispravna i ima li dovoljno napajanja? Ono što se razlikuje šalje se ponovno pri sljedećoj promjeni linije.</source>
        <translation>Relay board %1 reports other relay states than were sent: lines %2 should be on, the board reports %3 (D0 is relay 1). Is the board sound and does it have enough power? What differs is sent again at the next change of a line.</translation>
    </message>
    <message>
        <source>Više priključenih relejnih pločica USB HID ima serijski broj %1: %2. Ostavite priključenu samo jednu od njih.</source>
        <translation>Several USB HID relay boards plugged in have the serial %1: %2. Leave only one of them plugged in.</translation>
    </message>
    <message>
        <source>Priključeno je više relejnih pločica USB HID: %1. Odaberite jednu njezinim serijskim brojem, npr. --relay-board hid:%2.</source>
        <translation>Several USB HID relay boards are plugged in: %1. Choose one by its serial, e.g. --relay-board hid:%2.</translation>
    </message>
    <message>
        <source>Relejna pločica USB HID sa serijskim brojem %1 nije priključena (priključene pločice: %2). Priključite je ili navedite serijski broj jedne od njih u --relay-board hid:BROJ; program je sam traži i javlja kad je nađe.</source>
        <translation>The USB HID relay board with serial %1 is not plugged in (boards plugged in: %2). Plug it in or give the serial of one of them in --relay-board hid:SERIAL; the program looks for it by itself and says when it finds it.</translation>
    </message>
    <message>
        <source>Relejna pločica USB HID nije priključena: nema uređaja USB 16c0:05df imena USBRelay1, USBRelay2, USBRelay4 ili USBRelay8. Priključite je; program je sam traži i javlja kad je nađe.</source>
        <translation>The USB HID relay board is not plugged in: there is no USB device 16c0:05df named USBRelay1, USBRelay2, USBRelay4 or USBRelay8. Plug it in; the program looks for it by itself and says when it finds it.</translation>
    </message>
    <message>
        <source>(Priključeni uređaji 16c0:05df nisu relejne pločice: %1; taj USB ID dijele mnogi uređaji.)</source>
        <translation>(The 16c0:05df devices plugged in are no relay boards: %1; many devices share that USB ID.)</translation>
    </message>
    <message>
        <source>Nemate dozvolu za relejnu pločicu USB HID %1. </source>
        <translation>You have no permission for the USB HID relay board %1. </translation>
    </message>
    <message>
        <source>Uređaj %1 ne prima izvještaje HID: to nije uređaj hidraw ili nije relejna pločica USB HID.</source>
        <translation>Device %1 takes no HID reports: it is no hidraw device or no USB HID relay board.</translation>
    </message>
    <message>
        <source>Relejna pločica USB HID %1 ne može se otvoriti ni pitati za stanje (%2). Odspojite je i ponovno priključite.</source>
        <translation>The USB HID relay board %1 cannot be opened or asked for its state (%2). Unplug it and plug it in again.</translation>
    </message>
    <message>
        <source>uređaj ne postoji</source>
        <translation>the device does not exist</translation>
    </message>
    <message>
        <source>greška prijenosa na USB-u</source>
        <translation>a USB transfer error</translation>
    </message>
    <message>
        <source>uređaj ne odgovara</source>
        <translation>the device does not answer</translation>
    </message>
</context>
<context>
    <name>HttpOptions</name>
    <message>
        <source>opcija --http: adresu IPv6 napišite u uglatim zagradama, npr. --http [::1]:8080</source>
        <translation>option --http: write an IPv6 address in square brackets, e.g. --http [::1]:8080</translation>
    </message>
    <message>
        <source>opcija --http: &quot;%1&quot; nije broj porta (1-65535), npr. --http 8080 ili --http 192.168.1.10:8080</source>
        <translation>option --http: &quot;%1&quot; is not a port number (1-65535), e.g. --http 8080 or --http 192.168.1.10:8080</translation>
    </message>
    <message>
        <source>opcija --http: &quot;%1&quot; nije IP adresa (npr. 127.0.0.1, 0.0.0.0 ili [::1])</source>
        <translation>option --http: &quot;%1&quot; is not an IP address (e.g. 127.0.0.1, 0.0.0.0 or [::1])</translation>
    </message>
    <message>
        <source>opcija --http-token-file vrijedi samo uz --http</source>
        <translation>option --http-token-file applies only with --http</translation>
    </message>
    <message>
        <source>opcija --http-token-file: %1 %2</source>
        <translation>option --http-token-file: %1 %2</translation>
    </message>
    <message>
        <source>opcija --http-token-file: prvi redak datoteke %1 mora biti pristupni ključ od 16 do 256 vidljivih znakova ASCII bez razmaka (npr. iz: head -c 24 /dev/urandom | base64)</source>
        <translation>option --http-token-file: the first line of the file %1 must be an access token of 16 to 256 visible ASCII characters without spaces (e.g. from: head -c 24 /dev/urandom | base64)</translation>
    </message>
    <message>
        <source>opcija --http: adresa %1 dostupna je s mreže, pa traži i --http-token-file DATOTEKA s pristupnim ključem (ili koristite 127.0.0.1)</source>
        <translation>option --http: the address %1 is reachable from the network, so it also needs --http-token-file FILE with an access token (or use 127.0.0.1)</translation>
    </message>
    <message>
        <source>opcija --http-public-url: adresa ne smije sadržavati korisnika ni lozinku (dobio bi ih svatko kome se adresa pokaže, npr. Home Assistant)</source>
        <translation>option --http-public-url: the address must not contain a user or password (anyone shown the address would get them, Home Assistant for one)</translation>
    </message>
    <message>
        <source>opcija --http-public-url: to nije adresa stranice; napišite http://IME[:PORT]/ ili https://IME[:PORT]/ (npr. https://irlpt.kuca.lan/), kako je otvaraju druga računala</source>
        <translation>option --http-public-url: that is not a page&apos;s address; write http://NAME[:PORT]/ or https://NAME[:PORT]/ (e.g. https://irlpt.home.lan/), as other machines open it</translation>
    </message>
    <message>
        <source>opcija --http-public-url vrijedi samo uz --http</source>
        <translation>option --http-public-url is valid only with --http</translation>
    </message>
</context>
<context>
    <name>HttpSetup</name>
    <message>
        <source>relejna pločica %1</source>
        <translation>relay board %1</translation>
    </message>
    <message>
        <source>GPIO linije čipa %1</source>
        <translation>GPIO lines of chip %1</translation>
    </message>
    <message>
        <source>simulirani port (--parallel sim)</source>
        <translation>simulated port (--parallel sim)</translation>
    </message>
    <message>
        <source>paralelni port na adresi 0x378</source>
        <translation>parallel port at address 0x378</translation>
    </message>
    <message>
        <source>paralelni port %1</source>
        <translation>parallel port %1</translation>
    </message>
    <message>
        <source>bez porta (sim)</source>
        <translation>no port (sim)</translation>
    </message>
    <message>
        <source>paralelni port 0x378</source>
        <translation>parallel port 0x378</translation>
    </message>
    <message>
        <source>Web stranica (--http) ne radi: %1</source>
        <translation>The web page (--http) does not work: %1</translation>
    </message>
</context>
<context>
    <name>Ieee1284Register</name>
    <message>
        <source>Nemate dozvolu za paralelni port %1. </source>
        <translation>You have no permission for the parallel port %1. </translation>
    </message>
    <message>
        <source>Paralelni port %1 ne može se otvoriti: drži ga drugi program ili upravljački program (npr. lp za pisač). Zatvorite ga (sudo rmmod lp) i ponovno pokrenite program.</source>
        <translation>The parallel port %1 cannot be opened: another program or driver holds it (e.g. lp for a printer). Close it (sudo rmmod lp) and start the program again.</translation>
    </message>
    <message>
        <source>Paralelni port %1 je zauzet: koristi ga drugi program. Zatvorite taj program i ponovno pokrenite ovaj.</source>
        <translation>The parallel port %1 is busy: another program uses it. Close that program and start this one again.</translation>
    </message>
    <message>
        <source>Paralelni port na adresi %1 nije pronađen.</source>
        <translation>The parallel port at address %1 was not found.</translation>
    </message>
    <message>
        <source>Paralelni port %1 nije pronađen.</source>
        <translation>The parallel port %1 was not found.</translation>
    </message>
    <message>
        <source>Ako računalo ima paralelni port, učitajte upravljački program ppdev (sudo modprobe parport_pc ppdev) i provjerite da postoji /dev/parport0; inače pokrenite program s --parallel sim.</source>
        <translation>If the computer has a parallel port, load the ppdev driver (sudo modprobe parport_pc ppdev) and check that /dev/parport0 exists; otherwise start the program with --parallel sim.</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>varijabla okoline IRLPT_LANGUAGE=%1 zanemaruje se: prima hr ili en (i HR, EN); jezik bira lokalizacija</source>
        <translation>the environment variable IRLPT_LANGUAGE=%1 is ignored: it takes hr or en (or HR, EN); the locale chooses the language</translation>
    </message>
</context>
<context>
    <name>LearnedCode</name>
    <message>
        <source>Kod za D%1 sadrži znak CR ili LF, koji datoteka %2 ne može sačuvati. Kod vrijedi do izlaska iz programa; nakon ponovnog pokretanja naučite ga ponovno (prijemnik bi trebao slati kodove bez tih znakova).</source>
        <translation>The code for D%1 holds a CR or LF character, which the file %2 cannot keep. The code holds until the program exits; after a restart, learn it again (the receiver should send codes without those characters).</translation>
    </message>
</context>
<context>
    <name>LineStateFile</name>
    <message>
        <source>Datoteka sa stanjima linija %1 ne može se pročitati (%2), pa linije sa start=last počinju isključene. Program će je ponovno zapisati pri prvoj promjeni.</source>
        <translation>The line state file %1 cannot be read (%2), so lines with start=last start off. The program will write it again at the first change.</translation>
    </message>
    <message>
        <source>Datoteka sa stanjima linija %1 je oštećena, pa linije sa start=last počinju isključene. Program će je ponovno zapisati pri prvoj promjeni.</source>
        <translation>The line state file %1 is damaged, so lines with start=last start off. The program will write it again at the first change.</translation>
    </message>
    <message>
        <source>Datoteka sa stanjima linija %1 je simbolička veza na %2, a to nije obična datoteka (nego npr. FIFO ili uređaj), pa je program ne čita i u nju ništa ne piše: linije sa start=last počinju isključene i nakon ponovnog pokretanja neće biti kakve su sada. Neka veza vodi na običnu datoteku ili je maknite.</source>
        <translation>The line state file %1 is a symbolic link to %2, which is not a regular file (but e.g. a FIFO or a device), so the program neither reads it nor writes anything to it: lines with start=last start off and after a restart will not be as they are now. Let the link lead to a regular file, or remove it.</translation>
    </message>
    <message>
        <source>Datoteka sa stanjima linija %1 nije obična datoteka (nego npr. FIFO ili uređaj), pa je program ne čita i u nju ništa ne piše: linije sa start=last počinju isključene i nakon ponovnog pokretanja neće biti kakve su sada. Maknite to što stoji na njezinu mjestu.</source>
        <translation>The line state file %1 is not a regular file (but e.g. a FIFO or a device), so the program neither reads it nor writes anything to it: lines with start=last start off and after a restart will not be as they are now. Remove what stands in its place.</translation>
    </message>
    <message>
        <source>Stanja linija ne mogu se spremiti u %1 (to je simbolička veza na %2, a te datoteke nema): linije sa start=last nakon ponovnog pokretanja neće biti kakve su sada. Napravite tu datoteku ili maknite vezu.</source>
        <translation>The line states cannot be saved to %1 (it is a symbolic link to %2, and that file does not exist): lines with start=last will not be as they are now after a restart. Create that file or remove the link.</translation>
    </message>
    <message>
        <source>Stanja linija ne mogu se spremiti u %1 (%2): linije sa start=last nakon ponovnog pokretanja neće biti kakve su sada. Mapa %3 mora biti dostupna za pisanje (ili neka %4 bude veza na datoteku u mapi u koju možete pisati).</source>
        <translation>The line states cannot be saved to %1 (%2): lines with start=last will not be as they are now after a restart. The folder %3 must be writable (or let %4 be a link to a file in a folder you can write).</translation>
    </message>
</context>
<context>
    <name>LinkGuard</name>
    <message>
        <source>%1 već postoji (simbolička veza na %2); ne prepisujem je. Ako je ostala od ranijeg pokretanja, uklonite je (rm %3) i pokrenite program ponovno.</source>
        <translation>%1 already exists (a symbolic link to %2); not overwriting it. If it is left over from an earlier run, remove it (rm %3) and start the program again.</translation>
    </message>
    <message>
        <source>%1 je mapa; ne prepisujem ga. Zadajte drugu putanju za --link.</source>
        <translation>%1 is a folder; not overwriting it. Give another path for --link.</translation>
    </message>
    <message>
        <source>%1 već postoji i nije simbolička veza; ne prepisujem ga. Zadajte drugu putanju za --link.</source>
        <translation>%1 already exists and is not a symbolic link; not overwriting it. Give another path for --link.</translation>
    </message>
    <message>
        <source>ne mogu napraviti vezu %1 (%2)</source>
        <translation>cannot make the link %1 (%2)</translation>
    </message>
</context>
<context>
    <name>LircReceiver</name>
    <message>
        <source>Veza s lircd na utičnici %1 ponovno radi: tipke daljinskog upravljača opet stižu.</source>
        <translation>The connection to lircd on the socket %1 works again: the remote control&apos;s keys arrive again.</translation>
    </message>
    <message>
        <source>Veza s lircd na utičnici %1 je prekinuta (je li lircd zaustavljen?). Tipke ne stižu dok lircd ponovno ne proradi; program se tada sam ponovno spaja.</source>
        <translation>The connection to lircd on the socket %1 is broken (was lircd stopped?). No keys arrive until lircd works again; the program then connects again by itself.</translation>
    </message>
    <message>
        <source>Utičnica lircd %1 poslala je odgovor (BEGIN) koji ne završava (nema END unutar %2 redaka ili %3 s); odgovor je odbačen, tipke primljene u njemu vrijede. Ako se to ponavlja, provjerite je li na utičnici doista lircd.</source>
        <translation>The lircd socket %1 sent a reply (BEGIN) that does not end (no END within %2 lines or %3 s); the reply is dropped, the keys received inside it count. If this repeats, check that it really is lircd on the socket.</translation>
    </message>
    <message>
        <source> Program radi dalje i spaja se sam čim lircd proradi (pokušava svakih %1 s).</source>
        <translation> The program keeps running and connects by itself as soon as lircd works (it tries every %1 s).</translation>
    </message>
    <message>
        <source>%1 nije utičnica lircd (to je %2). Navedite utičnicu lircd s --lirc UTIČNICA (obično /run/lirc/lircd) ili --lirc default.</source>
        <translation>%1 is not a lircd socket (it is a %2). Give lircd&apos;s socket with --lirc SOCKET (usually /run/lirc/lircd) or --lirc default.</translation>
    </message>
    <message>
        <source>mapa</source>
        <translation>folder</translation>
    </message>
    <message>
        <source>datoteka</source>
        <translation>file</translation>
    </message>
    <message>
        <source>Put do utičnice lircd %1 je predug (najviše %2 bajtova). Navedite kraći put s --lirc UTIČNICA (npr. poveznicu na utičnicu).</source>
        <translation>The path of the lircd socket %1 is too long (at most %2 bytes). Give a shorter path with --lirc SOCKET (e.g. a link to the socket).</translation>
    </message>
    <message>
        <source>Utičnica lircd %1 ne postoji. Pokrenite lircd (npr. sudo systemctl start lircd) ili navedite njegovu utičnicu s --lirc UTIČNICA.</source>
        <translation>The lircd socket %1 does not exist. Start lircd (e.g. sudo systemctl start lircd) or give its socket with --lirc SOCKET.</translation>
    </message>
    <message>
        <source>Na utičnici %1 ne sluša nitko: lircd ne radi. Pokrenite lircd (npr. sudo systemctl start lircd).</source>
        <translation>Nobody listens on the socket %1: lircd is not running. Start lircd (e.g. sudo systemctl start lircd).</translation>
    </message>
    <message>
        <source>Nemate dozvolu za utičnicu lircd %1. Promijenite njezine dozvole (u lirc_options.conf: permission = 666, ili pravilom za lircd).</source>
        <translation>You have no permission for the lircd socket %1. Change its permissions (in lirc_options.conf: permission = 666, or by a rule for lircd).</translation>
    </message>
    <message>
        <source>Utičnica lircd %1 ne može se otvoriti. Provjerite radi li lircd i je li to njegova utičnica (--lirc UTIČNICA).</source>
        <translation>The lircd socket %1 cannot be opened. Check that lircd runs and that this is its socket (--lirc SOCKET).</translation>
    </message>
</context>
<context>
    <name>MSComm</name>
    <message>
        <source>Serijski port %1 je nestao ili više ne odgovara (je li prijemnik odspojen?). Port je zatvoren. Priključite prijemnik, pa %2.</source>
        <translation>The serial port %1 has gone or no longer answers (was the receiver unplugged?). The port is closed. Plug in the receiver, then %2.</translation>
    </message>
    <message>
        <source> Program radi dalje, ali bez prijema kodova.</source>
        <translation> The program keeps running, but receives no codes.</translation>
    </message>
    <message>
        <source>Serijski port %1 ne postoji ili nije serijski uređaj. Pokrenite program s --serial UREĐAJ (npr. --serial /dev/ttyUSB0).</source>
        <translation>The serial port %1 does not exist or is not a serial device. Start the program with --serial DEVICE (e.g. --serial /dev/ttyUSB0).</translation>
    </message>
    <message>
        <source>Serijski port %1 ne postoji. Priključite IR prijemnik ili pokrenite program s --serial UREĐAJ (npr. --serial /dev/ttyUSB0).</source>
        <translation>The serial port %1 does not exist. Plug in the IR receiver or start the program with --serial DEVICE (e.g. --serial /dev/ttyUSB0).</translation>
    </message>
    <message>
        <source>Nemate dozvolu za serijski port %1. </source>
        <translation>You have no permission for the serial port %1. </translation>
    </message>
    <message>
        <source>Serijski port %1 zaključan je datotekom %2 koju je ostavio program koji više ne radi (PID %3), a nju smije ukloniti samo njezin vlasnik ili administrator. Uklonite je (sudo rm %2), pa %4.</source>
        <translation>The serial port %1 is locked by the file %2, left by a program that no longer runs (PID %3), and only its owner or an administrator may remove it. Remove it (sudo rm %2), then %4.</translation>
    </message>
    <message>
        <source>Serijski port %1 je zauzet: koristi ga drugi program. Zatvorite taj program, pa %2.</source>
        <translation>The serial port %1 is busy: another program uses it. Close that program, then %2.</translation>
    </message>
    <message>
        <source>Serijski port %1 ne može se otvoriti (uređaj ne prihvaća postavke serijskog porta ili ne odgovara).</source>
        <translation>The serial port %1 cannot be opened (the device does not take the serial port&apos;s settings or does not answer).</translation>
    </message>
</context>
<context>
    <name>MessageBoard</name>
    <message>
        <source> – poruke</source>
        <translation> – messages</translation>
    </message>
    <message>
        <source>Zatvori</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ModuleLoader</name>
    <message>
        <source>%1 nema ulaz %2</source>
        <translation>%1 has no entry %2</translation>
    </message>
    <message>
        <source>Modul %1 nije pronađen (traženo u: %2). Instalirajte irlpt ponovno (cmake --install) ili pokrenite program bez te opcije.</source>
        <translation>Module %1 was not found (looked in: %2). Install irlpt again (cmake --install) or run the program without that option.</translation>
    </message>
    <message>
        <source>Modul %1 ne može se učitati: %2. Instalirajte biblioteke koje traži (scripts/install-deps) ili irlpt ponovno.</source>
        <translation>Module %1 cannot be loaded: %2. Install the libraries it needs (scripts/install-deps) or irlpt again.</translation>
    </message>
    <message>
        <source>to nije obična datoteka</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>to nije modul za ovo računalo</source>
        <translation>it is not a module for this computer</translation>
    </message>
    <message>
        <source>datoteka je krnja (%1 bajtova): kopiranje ili instalacija nije dovršena</source>
        <translation>the file is cut short (%1 bytes): the copy or installation did not finish</translation>
    </message>
</context>
<context>
    <name>MqttBridge</name>
    <message>
        <source>prazna poruka ne pokreće učenje: tako se briše zadržana poruka</source>
        <translation>an empty message starts no learn: that is how a retained message is cleared</translation>
    </message>
    <message>
        <source>MQTT: drugi klijent objavio je &quot;online&quot; na %1: radi li još jedan irlpt s istim prefiksom? Oba bi slušala iste naredbe; zadajte svakom svoj prefiks (--mqtt-topic)</source>
        <translation>MQTT: another client published &quot;online&quot; on %1: does another irlpt run with the same prefix? Both would follow the same commands; give each its own prefix (--mqtt-topic)</translation>
    </message>
    <message>
        <source>nepoznata tema</source>
        <translation>unknown topic</translation>
    </message>
    <message>
        <source>zadržana (retained) naredba</source>
        <translation>a retained command</translation>
    </message>
    <message>
        <source>sadržaj dulji od %1 bajtova</source>
        <translation>payload longer than %1 bytes</translation>
    </message>
    <message>
        <source>sadržaj nije ON, OFF ni TOGGLE</source>
        <translation>payload is not ON, OFF or TOGGLE</translation>
    </message>
    <message>
        <source>MQTT: zanemarena naredba na %1 (%2); očekuje se ON, OFF ili TOGGLE na %3/D0/set … D7/set, ili poruka od 1 do %4 bajtova na %3/D0/learn … D7/learn</source>
        <translation>MQTT: command ignored on %1 (%2); expected are ON, OFF or TOGGLE on %3/D0/set … D7/set, or a message of 1 to %4 bytes on %3/D0/learn … D7/learn</translation>
    </message>
    <message>
        <source> (još %1 zanemarenih od prošle poruke)</source>
        <translation> (%1 more ignored since the last message)</translation>
    </message>
    <message>
        <source>MQTT poslužitelj %1 prihvatio je pretplate, ali irlpt ne dobiva poruke s tema %2 (korisnik: %3): vlastiti &quot;online&quot; na %4 nije se vratio ni za %5 s. ACL poslužitelja (npr. mosquittov acl_file) tom korisniku vjerojatno dopušta samo pisanje, pa naredbe (D&lt;k&gt;/set, D&lt;k&gt;/learn) ne stižu do irlpt; dopustite mu i čitanje tih tema (npr. topic readwrite %6/#)</source>
        <translation>MQTT broker %1 granted the subscriptions, but irlpt gets no messages on the topics %2 (user: %3): its own &quot;online&quot; on %4 did not come back within %5 s. The broker&apos;s ACL (mosquitto&apos;s acl_file, say) probably lets that user only write, so commands (D&lt;k&gt;/set, D&lt;k&gt;/learn) never reach irlpt; let it read those topics as well (e.g. topic readwrite %6/#)</translation>
    </message>
</context>
<context>
    <name>MqttClient</name>
    <message>
        <source>veza s MQTT poslužiteljem %1 ponovo radi (bez prekida %2 s)</source>
        <translation>the connection to the MQTT broker %1 works again (without a break for %2 s)</translation>
    </message>
    <message>
        <source>MQTT poslužitelj %1 ne prima zadržane (retained) poruke (retain_available false): irlpt zato šalje status, stanja i Home Assistant konfiguracije kao obične poruke, pa ih klijent koji se spoji kasnije ne vidi dok se ne promijene; za puni rad dopustite ih na poslužitelju (retain_available true)</source>
        <translation>the MQTT broker %1 takes no retained messages (retain_available false): irlpt therefore sends the status, the states and the Home Assistant configs as plain messages, and a client that connects later does not see them until they change; for full operation allow them on the broker (retain_available true)</translation>
    </message>
    <message>
        <source>veza s MQTT poslužiteljem %1 ponovo radi</source>
        <translation>the connection to the MQTT broker %1 works again</translation>
    </message>
    <message>
        <source>; daljinski upravljač radi i dalje, a program se spaja ponovo (razmak do %1 s)</source>
        <translation>; the remote control keeps working, and the program connects again (up to %1 s apart)</translation>
    </message>
    <message>
        <source>MQTT poslužitelj %1 nije pronađen (ime se ne može razriješiti): provjerite adresu u --mqtt</source>
        <translation>the MQTT broker %1 is not found (the name cannot be resolved): check the address in --mqtt</translation>
    </message>
    <message>
        <source>MQTT poslužitelj %1 nije dostupan: provjerite radi li i adresu u --mqtt</source>
        <translation>the MQTT broker %1 cannot be reached: check that it runs and the address in --mqtt</translation>
    </message>
    <message>
        <source> (ili na tom portu ne govori TLS: mqtts:// na portu običnog MQTT-a, obično 1883)</source>
        <translation> (or it speaks no TLS on that port: mqtts:// on a port of plain MQTT, usually 1883)</translation>
    </message>
    <message>
        <source>veza s MQTT poslužiteljem %1 je prekinuta</source>
        <translation>the connection to the MQTT broker %1 is broken</translation>
    </message>
    <message>
        <source>MQTT poslužitelj %1 prihvaća vezu pa je ubrzo prekida (više puta zaredom, prije %2 s): provjerite njegov dnevnik (drugi klijent s istim imenom, ograničenja, ACL)</source>
        <translation>the MQTT broker %1 accepts the connection and soon breaks it (several times in a row, within %2 s): check its log (another client with the same name, limits, ACL)</translation>
    </message>
    <message>
        <source>TLS veza s MQTT poslužiteljem %1 nije uspjela: poslužitelj na tom portu ne govori TLS (mqtts:// na portu običnog MQTT-a, obično 1883), ili njegov certifikat nije potpisan zadanim CA (--mqtt-ca ili sustavski u /etc/ssl/certs) ili ne glasi na %2</source>
        <translation>the TLS connection to the MQTT broker %1 failed: the broker speaks no TLS on that port (mqtts:// on a port of plain MQTT, usually 1883), or its certificate is not signed by the given CA (--mqtt-ca or the system&apos;s in /etc/ssl/certs) or is not made out to %2</translation>
    </message>
    <message>
        <source>MQTT poslužitelj %1 ne prima klijente bez prijave: zadajte --mqtt-user i lozinku (--mqtt-password-file ili IRLPT_MQTT_PASSWORD)</source>
        <translation>the MQTT broker %1 takes no clients without a login: give --mqtt-user and a password (--mqtt-password-file or IRLPT_MQTT_PASSWORD)</translation>
    </message>
    <message>
        <source>MQTT poslužitelj %1 odbio je prijavu korisnika %2: provjerite --mqtt-user i lozinku (--mqtt-password-file ili IRLPT_MQTT_PASSWORD)</source>
        <translation>the MQTT broker %1 refused the login of the user %2: check --mqtt-user and the password (--mqtt-password-file or IRLPT_MQTT_PASSWORD)</translation>
    </message>
    <message>
        <source>MQTT poslužitelj %1 ne podržava MQTT 3.1.1</source>
        <translation>the MQTT broker %1 does not support MQTT 3.1.1</translation>
    </message>
    <message>
        <source>MQTT poslužitelj %1 odbio je ime klijenta %2</source>
        <translation>the MQTT broker %1 refused the client name %2</translation>
    </message>
    <message>
        <source>MQTT poslužitelj %1 trenutačno ne prima klijente</source>
        <translation>the MQTT broker %1 takes no clients at the moment</translation>
    </message>
    <message>
        <source>bez prijave</source>
        <translation>no login</translation>
    </message>
    <message>
        <source>MQTT poslužitelj %1 odbio je pretplatu na %2 (korisnik: %3): poruke s tih tema ne stižu do irlpt, pa naredbe na njima ne rade; dopustite čitanje tih tema u ACL-u poslužitelja (npr. topic read za prefiks irlpt)</source>
        <translation>the MQTT broker %1 refused the subscription to %2 (user: %3): messages on those topics do not reach irlpt, so commands on them do not work; allow reading those topics in the broker&apos;s ACL (e.g. topic read for the prefix irlpt)</translation>
    </message>
</context>
<context>
    <name>MqttOptions</name>
    <message>
        <source>opcija --mqtt: %1 (očekuje se mqtt://POSLUŽITELJ[:PORT] ili mqtts://POSLUŽITELJ[:PORT])</source>
        <translation>option --mqtt: %1 (expected mqtt://HOST[:PORT] or mqtts://HOST[:PORT])</translation>
    </message>
    <message>
        <source>nepoznata shema adrese</source>
        <translation>unknown address scheme</translation>
    </message>
    <message>
        <source>opcija --mqtt: korisnik i lozinka ne pišu se u adresu; koristite --mqtt-user i --mqtt-password-file</source>
        <translation>option --mqtt: the user and password do not go into the address; use --mqtt-user and --mqtt-password-file</translation>
    </message>
    <message>
        <source>adresa ne smije imati putanju</source>
        <translation>the address must not have a path</translation>
    </message>
    <message>
        <source>nezatvorena zagrada u adresi</source>
        <translation>unclosed bracket in the address</translation>
    </message>
    <message>
        <source>neispravna adresa</source>
        <translation>invalid address</translation>
    </message>
    <message>
        <source>neispravna IPv6 adresa</source>
        <translation>invalid IPv6 address</translation>
    </message>
    <message>
        <source>nedostaje broj porta</source>
        <translation>the port number is missing</translation>
    </message>
    <message>
        <source>nedostaje poslužitelj</source>
        <translation>the host is missing</translation>
    </message>
    <message>
        <source>neispravno ime poslužitelja</source>
        <translation>invalid host name</translation>
    </message>
    <message>
        <source>opcija %1: %2</source>
        <translation>option %1: %2</translation>
    </message>
    <message>
        <source>prefiks tema ne smije biti prazan</source>
        <translation>the topic prefix must not be empty</translation>
    </message>
    <message>
        <source>prefiks tema je dulji od 200 znakova</source>
        <translation>the topic prefix is longer than 200 characters</translation>
    </message>
    <message>
        <source>prefiks tema ne smije sadržavati + ni #</source>
        <translation>the topic prefix must not contain + or #</translation>
    </message>
    <message>
        <source>prefiks tema ne smije imati praznu razinu (/ na početku, na kraju ili //)</source>
        <translation>the topic prefix must not have an empty level (/ at the start, at the end, or //)</translation>
    </message>
    <message>
        <source>prefiks tema ne smije počinjati znakom $</source>
        <translation>the topic prefix must not start with $</translation>
    </message>
    <message>
        <source>prefiks tema ne smije sadržavati kontrolne znakove</source>
        <translation>the topic prefix must not contain control characters</translation>
    </message>
    <message>
        <source>prefiks tema mora biti tekst u UTF-8 (je li kodna stranica terminala UTF-8?)</source>
        <translation>the topic prefix must be UTF-8 text (is the terminal&apos;s encoding UTF-8?)</translation>
    </message>
    <message>
        <source>opcija --mqtt-name: %1</source>
        <translation>option --mqtt-name: %1</translation>
    </message>
    <message>
        <source>ime ne smije biti prazno</source>
        <translation>the name must not be empty</translation>
    </message>
    <message>
        <source>ime je dulje od 100 znakova</source>
        <translation>the name is longer than 100 characters</translation>
    </message>
    <message>
        <source>ime mora biti tekst u UTF-8</source>
        <translation>the name must be UTF-8 text</translation>
    </message>
    <message>
        <source>ime ne smije sadržavati kontrolne znakove</source>
        <translation>the name must not contain control characters</translation>
    </message>
    <message>
        <source>opcija --mqtt-ca vrijedi samo uz adresu mqtts://</source>
        <translation>option --mqtt-ca applies only with an mqtts:// address</translation>
    </message>
    <message>
        <source>opcija --mqtt-ca: %1 nije datoteka (očekuje se datoteka s CA certifikatom u obliku PEM)</source>
        <translation>option --mqtt-ca: %1 is not a file (expected a file with a CA certificate in PEM form)</translation>
    </message>
    <message>
        <source>opcija --mqtt-ca: %1 ne postoji (očekuje se datoteka s CA certifikatom u obliku PEM)</source>
        <translation>option --mqtt-ca: %1 does not exist (expected a file with a CA certificate in PEM form)</translation>
    </message>
    <message>
        <source>opcija --mqtt-ca: datoteka %1 ne može se pročitati</source>
        <translation>option --mqtt-ca: the file %1 cannot be read</translation>
    </message>
    <message>
        <source>opcija --mqtt-ca: u datoteci %1 nema certifikata u obliku PEM (-----BEGIN CERTIFICATE-----)</source>
        <translation>option --mqtt-ca: the file %1 holds no certificate in PEM form (-----BEGIN CERTIFICATE-----)</translation>
    </message>
    <message>
        <source>opcija --mqtt-password-file vrijedi samo uz --mqtt-user</source>
        <translation>option --mqtt-password-file applies only with --mqtt-user</translation>
    </message>
    <message>
        <source>opcija --mqtt-password-file: %1 %2</source>
        <translation>option --mqtt-password-file: %1 %2</translation>
    </message>
</context>
<context>
    <name>MqttSetup</name>
    <message>
        <source>MQTT: zatraženo je učenje koda za D%1; sljedeći kod s prijemnika postaje kod kanala D%1 (pritisnite tipku daljinskog upravljača u idućih %2 s; dotad tipke ne uključuju kanale)</source>
        <translation>MQTT: a learn of the code for D%1 was asked for; the next code from the receiver becomes the code of the channel D%1 (press a key of the remote control within %2 s; until then keys switch no channels)</translation>
    </message>
    <message>
        <source>MQTT: D%1/learn CANCEL: %2</source>
        <translation>MQTT: D%1/learn CANCEL: %2</translation>
    </message>
    <message>
        <source>MQTT ne radi: %1</source>
        <translation>MQTT does not work: %1</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>opcija --relay-board: iza dvotočke nedostaje broj releja (1, 2, 4 ili 8)</source>
        <translation>option --relay-board: the number of relays is missing after the colon (1, 2, 4 or 8)</translation>
    </message>
    <message>
        <source>opcija --relay-board traži uređaj (npr. --relay-board /dev/ttyUSB0 ili /dev/ttyUSB0:4)</source>
        <translation>option --relay-board needs a device (e.g. --relay-board /dev/ttyUSB0 or /dev/ttyUSB0:4)</translation>
    </message>
    <message>
        <source>opcija --gpio traži ČIP:LINIJE (npr. --gpio gpiochip0:17,27,22)</source>
        <translation>option --gpio needs CHIP:LINES (e.g. --gpio gpiochip0:17,27,22)</translation>
    </message>
    <message>
        <source>opcija --gpio: linija %1 navedena je dvaput</source>
        <translation>option --gpio: line %1 is given twice</translation>
    </message>
    <message>
        <source>opcija --gpio: najviše 8 linija (za D0-D7), zadano ih je %1</source>
        <translation>option --gpio: at most 8 lines (for D0-D7), %1 are given</translation>
    </message>
    <message>
        <source>opcija --data-dir traži mapu</source>
        <translation>option --data-dir needs a folder</translation>
    </message>
    <message>
        <source>opcija --data-dir: mapa %1 ne postoji (napravite je: mkdir -p %1)</source>
        <translation>option --data-dir: the folder %1 does not exist (make it: mkdir -p %1)</translation>
    </message>
    <message>
        <source>opcija --data-dir: %1 nije mapa</source>
        <translation>option --data-dir: %1 is not a folder</translation>
    </message>
    <message>
        <source>suvišan argument na mjestu %1 (ne ispisuje se, mogla bi to biti lozinka): program prima samo opcije, a lozinka za MQTT dolazi iz --mqtt-password-file ili IRLPT_MQTT_PASSWORD</source>
        <translation>extra argument at place %1 (not shown, it might be a password): the program takes options only, and the MQTT password comes from --mqtt-password-file or IRLPT_MQTT_PASSWORD</translation>
    </message>
    <message>
        <source>opcije --parallel, --relay-board i --gpio isključuju se: zadajte najviše jednu</source>
        <translation>the options --parallel, --relay-board and --gpio exclude each other: give one at most</translation>
    </message>
    <message>
        <source>opcije --serial i --relay-board navode isti uređaj %1: IR prijemnik i relejna pločica trebaju svaki svoj uređaj</source>
        <translation>the options --serial and --relay-board name the same device %1: the IR receiver and the relay board need a device each</translation>
    </message>
    <message>
        <source>opcije --serial i --relay-board navode isti uređaj %1 (zadani --serial): IR prijemnik i relejna pločica trebaju svaki svoj uređaj</source>
        <translation>the options --serial and --relay-board name the same device %1 (the default --serial): the IR receiver and the relay board need a device each</translation>
    </message>
    <message>
        <source>opcije --lirc i --serial isključuju se: tipke dolaze ili od lircd ili sa serijskog prijemnika, navedite samo jednu</source>
        <translation>the options --lirc and --serial exclude each other: keys come either from lircd or from the serial receiver, give only one</translation>
    </message>
    <message>
        <source>opcija --lirc-repeats vrijedi samo uz --lirc UTIČNICA</source>
        <translation>option --lirc-repeats works only with --lirc SOCKET</translation>
    </message>
    <message>
        <source>opcija %1 vrijedi samo uz --mqtt URL</source>
        <translation>option %1 works only with --mqtt URL</translation>
    </message>
    <message>
        <source>Uporaba: %1 [opcije]

Upravljanje linijama D0-D7 paralelnog porta IR daljinskim upravljačem.

Opcije:
</source>
        <translation>Usage: %1 [options]

Switches the lines D0-D7 of the parallel port with an IR remote control.

Options:
</translation>
    </message>
    <message>
        <source>
Izlazni kodovi: 0 u redu, 1 nema grafičkog zaslona, 2 pogrešna uporaba.
</source>
        <translation>
Exit codes: 0 all right, 1 no graphical display, 2 wrong usage.
</translation>
    </message>
    <message>
        <source>
Izlazni kodovi: 0 u redu, 2 pogrešna uporaba.
</source>
        <translation>
Exit codes: 0 all right, 2 wrong usage.
</translation>
    </message>
    <message>
        <source>
Lozinka za MQTT nikad se ne piše u naredbeni redak: --mqtt-password-file ili
IRLPT_MQTT_PASSWORD. Ni pristupni ključ za --http: --http-token-file.
</source>
        <translation>
The MQTT password is never written on the command line: --mqtt-password-file
or IRLPT_MQTT_PASSWORD. Nor the access token for --http: --http-token-file.
</translation>
    </message>
    <message>
        <source>opcija --relay-board: iza hid: nedostaje serijski broj pločice (npr. --relay-board hid:ABCDE), ili navedite samo hid</source>
        <translation>option --relay-board: the board&apos;s serial is missing after hid: (e.g. --relay-board hid:ABCDE), or give only hid</translation>
    </message>
    <message>
        <source>opcija --relay-board: serijski broj pločice USB HID ima najviše 5 znakova, a &quot;%1&quot; ih ima %2</source>
        <translation>option --relay-board: a USB HID board&apos;s serial has at most 5 characters, and &quot;%1&quot; has %2</translation>
    </message>
    <message>
        <source>opcija --rc isključuje --serial i --lirc: kodovi dolaze s jednog prijemnika, navedite samo jedan</source>
        <translation>option --rc excludes --serial and --lirc: codes come from one receiver, give only one</translation>
    </message>
</context>
<context>
    <name>OutputRegister</name>
    <message>
        <source>GPIO linije (--gpio) ne rade: %1 Program radi dalje bez GPIO linija: %2.</source>
        <translation>The GPIO lines (--gpio) do not work: %1 The program goes on without GPIO lines: %2.</translation>
    </message>
</context>
<context>
    <name>Page</name>
    <message>
        <source>hr</source>
        <translation>en</translation>
    </message>
    <message>
        <source>irlpt – linije</source>
        <translation>irlpt – lines</translation>
    </message>
    <message>
        <source>bez osvježavanja</source>
        <translation>not live</translation>
    </message>
    <message>
        <source>Linije</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>Zadnji primljeni kod:</source>
        <translation>Last code received:</translation>
    </message>
    <message>
        <source>Uređaji</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>Poruke</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>irlpt – prijava</source>
        <translation>irlpt – log in</translation>
    </message>
    <message>
        <source>Prijava</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>Pristupni ključ (prvi redak datoteke zadane s --http-token-file)</source>
        <translation>Access token (the first line of the file given with --http-token-file)</translation>
    </message>
    <message>
        <source>Prijavi se</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>uključena</source>
        <translation>on</translation>
    </message>
    <message>
        <source>isključena</source>
        <translation>off</translation>
    </message>
    <message>
        <source>Naučen kod: %1 (spremljen u diode.dat)</source>
        <translation>Learned code: %1 (saved in diode.dat)</translation>
    </message>
    <message>
        <source>Naučen kod: %1 (nije spremljen: %2)</source>
        <translation>Learned code: %1 (not saved: %2)</translation>
    </message>
    <message>
        <source>Učenje prekinuto.</source>
        <translation>Learning cancelled.</translation>
    </message>
    <message>
        <source>nije u uporabi</source>
        <translation>not in use</translation>
    </message>
    <message>
        <source>Program se ne javlja: %1</source>
        <translation>The program does not answer: %1</translation>
    </message>
    <message>
        <source>Greška.</source>
        <translation>Error.</translation>
    </message>
    <message>
        <source>uživo</source>
        <translation>live</translation>
    </message>
    <message>
        <source>impuls</source>
        <translation>pulse</translation>
    </message>
    <message>
        <source>samo uključuje</source>
        <translation>only switches on</translation>
    </message>
    <message>
        <source>samo isključuje</source>
        <translation>only switches off</translation>
    </message>
    <message>
        <source>preklapa</source>
        <translation>toggles</translation>
    </message>
    <message>
        <source>Impuls</source>
        <translation>Pulse</translation>
    </message>
    <message>
        <source>Uključi</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Isključi</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Promijeni</source>
        <translation>Toggle</translation>
    </message>
    <message>
        <source>Nauči kod</source>
        <translation>Learn code</translation>
    </message>
    <message>
        <source>Pritisnite tipku daljinskog upravljača…</source>
        <translation>Press a key on the remote control…</translation>
    </message>
    <message>
        <source>Odustani</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Prijemnik</source>
        <translation>Receiver</translation>
    </message>
    <message>
        <source>Izlazi</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>Odjava</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>veza prekinuta od %1</source>
        <translation>connection lost since %1</translation>
    </message>
    <message>
        <source>računalo %1</source>
        <translation>computer %1</translation>
    </message>
    <message>
        <source>linije: %1</source>
        <translation>lines: %1</translation>
    </message>
    <message>
        <source>%1 (dugi pritisak)</source>
        <translation>%1 (long press)</translation>
    </message>
</context>
<context>
    <name>PortIo</name>
    <message>
        <source>to je cijev (FIFO) iz koje nitko ne čita; pokrenite najprije program koji iz nje čita</source>
        <translation>it is a pipe (FIFO) that nobody reads; first start the program that reads it</translation>
    </message>
    <message>
        <source>Zapis poziva porta (--parallel-trace) ne može se otvoriti: %1 (%2). Pozivi porta se ne zapisuju, port radi dalje.</source>
        <translation>The record of port calls (--parallel-trace) cannot be opened: %1 (%2). Port calls are not recorded, the port keeps working.</translation>
    </message>
    <message>
        <source>Zapis poziva porta (--parallel-trace) u %1 nije uspio (%2). Pozivi porta od sada se ne zapisuju, port radi dalje.</source>
        <translation>Recording the port calls (--parallel-trace) in %1 failed (%2). From now on port calls are not recorded, the port keeps working.</translation>
    </message>
</context>
<context>
    <name>Program</name>
    <message>
        <source>Program ne može doznati u kojoj se mapi nalazi (/proc/self/exe se ne može pročitati; je li /proc montiran?), pa ne čita i ne sprema datoteku s kodovima diode.dat. Svi kanali imaju početni kod &quot;abcdefg&quot;, a naučeni kodovi vrijede samo do izlaska iz programa. Ni postavke kanala kanali.ini se ne čitaju: svi kanali imaju zadane postavke.</source>
        <translation>The program cannot find out which folder it is in (/proc/self/exe cannot be read; is /proc mounted?), so it neither reads nor saves the code file diode.dat. All channels have the initial code &quot;abcdefg&quot;, and learned codes hold only until the program exits. The channel settings kanali.ini are not read either: all channels have their default settings.</translation>
    </message>
</context>
<context>
    <name>RcReceiver</name>
    <message>
        <source>--rc auto: koristi se IR prijemnik jezgre %1 (%2), uređaj %3.</source>
        <translation>--rc auto: using the kernel&apos;s IR receiver %1 (%2), device %3.</translation>
    </message>
    <message>
        <source>bez imena</source>
        <translation>no name</translation>
    </message>
    <message>
        <source>Ulazni uređaj %1 IR prijemnika %2 ne može se zauzeti (%3), pa pritisci mogu stići i do radne površine kao tipke. Kodovi ipak stižu.</source>
        <translation>The input device %1 of the IR receiver %2 cannot be grabbed (%3), so presses may also reach the desktop as keys. Codes arrive all the same.</translation>
    </message>
    <message>
        <source>IR prijemnik %1 ponovno radi: kodovi daljinskog upravljača opet stižu.</source>
        <translation>The IR receiver %1 works again: the remote&apos;s codes arrive again.</translation>
    </message>
    <message>
        <source>IR prijemnik %1 je nestao ili više ne odgovara (je li odspojen?). Kodovi ne stižu dok se ne vrati; program ga tada sam ponovno otvara (pokušava svakih %2 s).</source>
        <translation>The IR receiver %1 has vanished or no longer answers (was it unplugged?). No codes arrive until it is back; the program then opens it again by itself (it tries every %2 s).</translation>
    </message>
    <message>
        <source> Program radi dalje i otvara ga sam čim to bude moguće (pokušava svakih %1 s).</source>
        <translation> The program keeps running and opens it by itself as soon as it can (it tries every %1 s).</translation>
    </message>
    <message>
        <source> Program radi dalje, ali bez prijema kodova.</source>
        <translation> The program keeps running, but receives no codes.</translation>
    </message>
    <message>
        <source> Navedite IR prijemnik jezgre s --rc UREĐAJ (/dev/lircN ili /dev/input/eventN) ili --rc auto.</source>
        <translation> Name the kernel&apos;s IR receiver with --rc DEVICE (/dev/lircN or /dev/input/eventN) or --rc auto.</translation>
    </message>
    <message>
        <source>--rc auto: jezgra nema nijedan IR prijemnik (%1 je prazan). Priključite prijemnik ili učitajte njegov upravljački program (na Raspberry Pi: dtoverlay=gpio-ir u config.txt).</source>
        <translation>--rc auto: the kernel has no IR receiver (%1 is empty). Plug one in or load its driver (on a Raspberry Pi: dtoverlay=gpio-ir in config.txt).</translation>
    </message>
    <message>
        <source>IR prijemnik %1 ne postoji (je li priključen?). Priključite ga ili navedite prijemnik s --rc UREĐAJ ili --rc auto.</source>
        <translation>The IR receiver %1 does not exist (is it plugged in?). Plug it in or name the receiver with --rc DEVICE or --rc auto.</translation>
    </message>
    <message>
        <source>Nemate dozvolu za čitanje IR prijemnika %1. </source>
        <translation>You have no permission to read the IR receiver %1. </translation>
    </message>
    <message>
        <source>mapa</source>
        <translation>folder</translation>
    </message>
    <message>
        <source>imenovana cijev (FIFO)</source>
        <translation>named pipe (FIFO)</translation>
    </message>
    <message>
        <source>utičnica</source>
        <translation>socket</translation>
    </message>
    <message>
        <source>datoteka</source>
        <translation>file</translation>
    </message>
    <message>
        <source>%1 nije IR prijemnik (to je %2).</source>
        <translation>%1 is not an IR receiver (it is a %2).</translation>
    </message>
    <message>
        <source>%1 nije IR prijemnik (nije ni uređaj LIRC ni ulazni uređaj).</source>
        <translation>%1 is not an IR receiver (neither a LIRC device nor an input device).</translation>
    </message>
    <message>
        <source>%1 je ulazni uređaj koji ne javlja IR kodove (MSC_SCAN), npr. tipkovnica ili miš, a ne IR prijemnik.</source>
        <translation>%1 is an input device that reports no IR codes (MSC_SCAN), such as a keyboard or a mouse, not an IR receiver.</translation>
    </message>
    <message>
        <source>Uređaj LIRC %1 ne daje kodove koje dekodira jezgra (nema načina LIRC_MODE_SCANCODE): to je odašiljač ili prijemnik koji jezgra ne dekodira. Za njega koristite lircd (--lirc default) ili navedite drugi prijemnik s --rc.</source>
        <translation>The LIRC device %1 gives no codes decoded by the kernel (no LIRC_MODE_SCANCODE mode): it is a transmitter or a receiver the kernel does not decode. Use lircd for it (--lirc default) or name another receiver with --rc.</translation>
    </message>
    <message>
        <source>IR prijemnik %1 zauzeo je drugi program (npr. lircd ili još jedan irlpt). Zatvorite taj program.</source>
        <translation>The IR receiver %1 is taken by another program (such as lircd or another irlpt). Close that program.</translation>
    </message>
    <message>
        <source>IR prijemnik %1 ne može se otvoriti (%2).</source>
        <translation>The IR receiver %1 cannot be opened (%2).</translation>
    </message>
    <message>
        <source>IR prijemnik %1: jezgra na njemu ne dekodira nijedan protokol (u %2 nijedan nije uključen), pa pritisci ne stižu. Uključite ih, npr. sudo ir-keytable -s %3 -p all (vrijedi do ponovnog pokretanja računala).</source>
        <translation>The IR receiver %1: the kernel decodes no protocol on it (none is enabled in %2), so no presses come. Enable them, e.g. sudo ir-keytable -s %3 -p all (holds until the computer restarts).</translation>
    </message>
</context>
<context>
    <name>RelayBoard</name>
    <message>
        <source>Relejna pločica %1 ima 1 relej: D0 uključuje relej 1, a D1-D7 ne upravljaju ničim %2.</source>
        <translation>Relay board %1 has 1 relay: D0 switches relay 1, and D1-D7 drive nothing %2.</translation>
    </message>
    <message>
        <source>Relejna pločica %1 ima %2 releja: %3 uključuju releje 1-%2, a %4 ne upravljaju ničim %5.</source>
        <translation>Relay board %1 has %2 relays: %3 switch relays 1-%2, and %4 drive nothing %5.</translation>
    </message>
    <message>
        <source>Relejna pločica %1 ne prihvaća brzinu 9600 baud 8N1: to nije serijski uređaj ili nije relejna pločica. Navedite pravi uređaj u --relay-board.</source>
        <translation>Relay board %1 does not take the speed 9600 baud 8N1: it is not a serial device or not a relay board. Give the right device in --relay-board.</translation>
    </message>
    <message>
        <source>Relejna pločica %1 je nestala ili više ne odgovara (je li odspojena?). Priključite je ponovno.</source>
        <translation>Relay board %1 has gone or no longer answers (was it unplugged?). Plug it in again.</translation>
    </message>
    <message>
        <source>Relejna pločica %1 nije priključena (uređaj ne postoji). Priključite je na USB ili navedite pravi uređaj (npr. --relay-board /dev/ttyUSB0).</source>
        <translation>Relay board %1 is not plugged in (the device does not exist). Plug it into USB or give the right device (e.g. --relay-board /dev/ttyUSB0).</translation>
    </message>
    <message>
        <source>Nemate dozvolu za relejnu pločicu %1. </source>
        <translation>You have no permission for the relay board %1. </translation>
    </message>
    <message>
        <source>Relejna pločica %1 je zauzeta: koristi je drugi program. Zatvorite taj program.</source>
        <translation>Relay board %1 is busy: another program uses it. Close that program.</translation>
    </message>
    <message>
        <source>Relejna pločica %1 ne može se otvoriti: to nije serijski uređaj. Navedite pravi uređaj u --relay-board (npr. /dev/ttyUSB0).</source>
        <translation>Relay board %1 cannot be opened: it is not a serial device. Give the right device in --relay-board (e.g. /dev/ttyUSB0).</translation>
    </message>
</context>
<context>
    <name>ReloadReport</name>
    <message>
        <source>Ponovno učitavanje (SIGHUP): ništa.</source>
        <translation>Reload (SIGHUP): nothing.</translation>
    </message>
    <message>
        <source>Ponovno učitano (SIGHUP): %1.</source>
        <translation>Reloaded (SIGHUP): %1.</translation>
    </message>
    <message>
        <source>Nije ponovno učitano: %1.</source>
        <translation>Not reloaded: %1.</translation>
    </message>
    <message>
        <source>Tek nakon ponovnog pokretanja vrijede promjene opcija naredbenog retka (prijemnik, izlazi, adrese za MQTT i --http), stanja na pokretanju (start=) te imena i vrste linija koje MQTT najavljuje Home Assistantu.</source>
        <translation>Only a restart applies changes of the command-line options (receiver, outputs, the MQTT and --http addresses), of the start states (start=) and of the lines&apos; names and kinds that MQTT announces to Home Assistant.</translation>
    </message>
</context>
<context>
    <name>Remote</name>
    <message>
        <source>nepoznata tipka: &quot;%1&quot;</source>
        <translation>unknown key: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>
Tipke: %1

Izlazni kodovi: 0 u redu, 1 greška, 2 pogrešna uporaba.
</source>
        <translation>
Keys: %1

Exit codes: 0 all right, 1 error, 2 wrong usage.
</translation>
    </message>
    <message>
        <source>ne mogu napraviti pseudoterminal (%1)</source>
        <translation>cannot make a pseudo-terminal (%1)</translation>
    </message>
    <message>
        <source>tipke 0-9 pritišću tipke daljinskog upravljača (držana tipka ponavlja svoj kod); q ili Ctrl+C završava.</source>
        <translation>keys 0-9 press the remote&apos;s keys (a held key repeats its code); q or Ctrl+C ends.</translation>
    </message>
    <message>
        <source>Uporaba: irlpt-remote [--link PUTANJA] [--press TIPKA[,TIPKA...]]
                      [--no-window] [--language hr|en]

Virtualni IR daljinski upravljač za irlpt. Otvara pseudoterminal i na
njemu glumi prijemnik: svaki pritisak tipke šalje njezin kod brzinom
2400 bauda (8N1), a držana tipka ponavlja kod svakih 110 ms.
Putanja uređaja ispisuje se kao jedan redak na standardni izlaz.

Opcije:
</source>
        <translation>Usage: irlpt-remote [--link PATH] [--press KEY[,KEY...]]
                    [--no-window] [--language hr|en]

A virtual IR remote control for irlpt. It opens a pseudo-terminal and
plays a receiver on it: every key press sends its code at 2400 baud
(8N1), and a held key repeats the code every 110 ms.
The device&apos;s path is written as one line to standard output.

Options:
</translation>
    </message>
    <message>
        <source>tipke se ne čitaju s terminala: program radi u pozadini (pokrenut s &amp;); pokrenite ga u prvom planu.</source>
        <translation>keys are not read from the terminal: the program runs in the background (started with &amp;); start it in the foreground.</translation>
    </message>
</context>
<context>
    <name>RemoteKeys</name>
    <message>
        <source>Uklj/Isklj</source>
        <translation>On/Off</translation>
    </message>
    <message>
        <source>Glasnije</source>
        <translation>Volume +</translation>
    </message>
    <message>
        <source>Tiše</source>
        <translation>Volume −</translation>
    </message>
    <message>
        <source>Program +</source>
        <translation>Channel +</translation>
    </message>
    <message>
        <source>Program −</source>
        <translation>Channel −</translation>
    </message>
</context>
<context>
    <name>SecretFile</name>
    <message>
        <source>ne može se pročitati (%1)</source>
        <translation>cannot be read (%1)</translation>
    </message>
    <message>
        <source>ne može se otvoriti (%1)</source>
        <translation>cannot be opened (%1)</translation>
    </message>
    <message>
        <source>šalje više od 4 KiB: to nije %N</source>
        <translation>sends more than 4 KiB: that is not %N</translation>
    </message>
    <message>
        <source>je cijev (FIFO) u koju nitko ne piše: %A treba upisati dok je irlpt čita</source>
        <translation>is a pipe (FIFO) nobody writes to: %A must be written while irlpt reads it</translation>
    </message>
    <message>
        <source>je cijev kroz koju %N nije stigla u %1 s</source>
        <translation>is a pipe through which %N did not arrive within %1 s</translation>
    </message>
    <message>
        <source>ne postoji</source>
        <translation>does not exist</translation>
    </message>
    <message>
        <source>veća je od 4 KiB: to nije datoteka s %I (%N je njezin prvi redak)</source>
        <translation>is larger than 4 KiB: that is not a file with %I (%N is its first line)</translation>
    </message>
    <message>
        <source>nije obična datoteka (nego uređaj ili utičnica): %N je prvi redak obične datoteke</source>
        <translation>is not a regular file (but a device or a socket): %N is the first line of a regular file</translation>
    </message>
    <message>
        <source>je prazna (%N je njezin prvi redak)</source>
        <translation>is empty (%N is its first line)</translation>
    </message>
    <message>
        <source>lozinka</source>
        <translation>the password</translation>
    </message>
    <message>
        <source>lozinku</source>
        <translation>the password</translation>
    </message>
    <message>
        <source>lozinkom</source>
        <translation>the password</translation>
    </message>
    <message>
        <source>pristupni ključ</source>
        <translation>the access token</translation>
    </message>
    <message>
        <source>pristupnim ključem</source>
        <translation>the access token</translation>
    </message>
</context>
<context>
    <name>SystemReason</name>
    <message>
        <source>nema dozvole</source>
        <translation>no permission</translation>
    </message>
    <message>
        <source>to je mapa, a ne datoteka</source>
        <translation>it is a folder, not a file</translation>
    </message>
    <message>
        <source>datotečni sustav je samo za čitanje</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>disk je pun</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>prekoračena je kvota diska</source>
        <translation>the disk quota is exceeded</translation>
    </message>
    <message>
        <source>datoteka je prevelika za ograničenje sustava</source>
        <translation>the file is too big for the system&apos;s limit</translation>
    </message>
    <message>
        <source>greška ulaza/izlaza na disku</source>
        <translation>input/output error on the disk</translation>
    </message>
    <message>
        <source>mapa ne postoji</source>
        <translation>the folder does not exist</translation>
    </message>
    <message>
        <source>dio putanje nije mapa</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>previše simboličkih veza u putanji</source>
        <translation>too many symbolic links in the path</translation>
    </message>
    <message>
        <source>putanja je preduga</source>
        <translation>the path is too long</translation>
    </message>
    <message>
        <source>uređaj ne postoji</source>
        <translation>the device does not exist</translation>
    </message>
    <message>
        <source>uređaj je zauzet</source>
        <translation>the device is busy</translation>
    </message>
    <message>
        <source>primatelj trenutno ne prima podatke</source>
        <translation>the receiving end takes no data at the moment</translation>
    </message>
    <message>
        <source>nitko više ne čita</source>
        <translation>nobody reads any more</translation>
    </message>
    <message>
        <source>datoteka je u uporabi kao program</source>
        <translation>the file is in use as a program</translation>
    </message>
    <message>
        <source>otvoreno je previše datoteka</source>
        <translation>too many files are open</translation>
    </message>
    <message>
        <source>nema dovoljno memorije</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>greška sustava %1</source>
        <translation>system error %1</translation>
    </message>
</context>
<context>
    <name>VirtualReceiver</name>
    <message>
        <source>izgubljeni događaji otvaranja uređaja</source>
        <translation>lost events of the device being opened</translation>
    </message>
</context>
<context>
    <name>WebModule</name>
    <message>
        <source>%1, pa vrijedi dosadašnji ključ</source>
        <translation>%1, so the previous token stays in force</translation>
    </message>
    <message>
        <source>pristupni ključ iz %1 (novi; dosadašnje prijave su završene)</source>
        <translation>the access token from %1 (new; the sessions logged in so far have ended)</translation>
    </message>
    <message>
        <source>pristupni ključ iz %1 (bez promjena)</source>
        <translation>the access token from %1 (unchanged)</translation>
    </message>
</context>
<context>
    <name>WebServer</name>
    <message>
        <source>Nema linije %1: linije su 0 do 7 (D0-D7).</source>
        <translation>There is no line %1: the lines are 0 to 7 (D0-D7).</translation>
    </message>
    <message>
        <source>kod nije spremljen u diode.dat (vidi poruke)</source>
        <translation>the code was not saved in diode.dat (see the messages)</translation>
    </message>
    <message>
        <source>Adresa zahtjeva dulja je od %1 bajtova.</source>
        <translation>The request&apos;s address is longer than %1 bytes.</translation>
    </message>
    <message>
        <source>Zaglavlja zahtjeva veća su od %1 KiB.</source>
        <translation>The request&apos;s headers are larger than %1 KiB.</translation>
    </message>
    <message>
        <source>Tijelo zahtjeva veće je od %1 KiB.</source>
        <translation>The request&apos;s body is larger than %1 KiB.</translation>
    </message>
    <message>
        <source>Nema te stranice.</source>
        <translation>No such page.</translation>
    </message>
    <message>
        <source>Prijava i odjava idu samo metodom POST.</source>
        <translation>Logging in and out take the POST method only.</translation>
    </message>
    <message>
        <source>Stranica se samo čita (GET).</source>
        <translation>The page is only read (GET).</translation>
    </message>
    <message>
        <source>Tok događaja se samo čita (GET).</source>
        <translation>The event stream is only read (GET).</translation>
    </message>
    <message>
        <source>Otvoreno je već %1 tokova događaja.</source>
        <translation>%1 event streams are open already.</translation>
    </message>
    <message>
        <source>Popis linija se samo čita (GET).</source>
        <translation>The list of lines is only read (GET).</translation>
    </message>
    <message>
        <source>Stanje se samo čita (GET).</source>
        <translation>The state is only read (GET).</translation>
    </message>
    <message>
        <source>Linija se čita s GET, a mijenja s POST.</source>
        <translation>A line is read with GET and changed with POST.</translation>
    </message>
    <message>
        <source>Učenje: POST ga počinje, GET čita ishod, DELETE prekida.</source>
        <translation>Learning: POST starts it, GET reads the result, DELETE cancels.</translation>
    </message>
    <message>
        <source>Stanje se čita s GET; mijenja se s POST na …/turn_on, …/turn_off ili …/toggle.</source>
        <translation>The state is read with GET; it is changed with POST to …/turn_on, …/turn_off or …/toggle.</translation>
    </message>
    <message>
        <source>Promjena ide samo metodom POST.</source>
        <translation>A change takes the POST method only.</translation>
    </message>
    <message>
        <source>Pogrešan pristupni ključ.</source>
        <translation>Wrong access token.</translation>
    </message>
    <message>
        <source>Zaglavlje Host ne imenuje ovaj poslužitelj: otvorite stranicu preko 127.0.0.1 ili localhost.</source>
        <translation>The Host header does not name this server: open the page through 127.0.0.1 or localhost.</translation>
    </message>
    <message>
        <source>Zahtjev s druge stranice odbijen: linije se mijenjaju samo s ove stranice ili iz programa.</source>
        <translation>A request from another page refused: the lines are changed only from this page or from programs.</translation>
    </message>
    <message>
        <source>Potreban je pristupni ključ: zaglavlje Authorization: Bearer KLJUČ, ili prijava na stranici.</source>
        <translation>An access token is needed: the header Authorization: Bearer TOKEN, or logging in on the page.</translation>
    </message>
    <message>
        <source>HTTP: pogrešan pristupni ključ s adrese %1; pristupni ključ je prvi redak datoteke zadane s --http-token-file</source>
        <translation>HTTP: wrong access token from address %1; the access token is the first line of the file given with --http-token-file</translation>
    </message>
    <message>
        <source> (još %1 pogrešnih od prošle poruke)</source>
        <translation> (%1 more wrong ones since the last message)</translation>
    </message>
    <message>
        <source>port je zauzet, koristi ga drugi program (ili drugi irlpt). Zatvorite ga ili odaberite drugi port s --http.</source>
        <translation>the port is taken by another program (or another irlpt). Close it or choose another port with --http.</translation>
    </message>
    <message>
        <source>portovi ispod 1024 traže administratorska prava. Odaberite port od 1024 naviše, npr. --http 8080.</source>
        <translation>ports below 1024 need administrator rights. Choose a port from 1024 up, e.g. --http 8080.</translation>
    </message>
    <message>
        <source>nema dozvole. Odaberite drugi port s --http.</source>
        <translation>permission denied. Choose another port with --http.</translation>
    </message>
    <message>
        <source>HTTP: adresa %1 port %2 ne može se otvoriti: %3</source>
        <translation>HTTP: address %1 port %2 cannot be opened: %3</translation>
    </message>
    <message>
        <source>Zahtjev nema zaglavlje Host (ili ima više od 100 zaglavlja): pošaljite Host: 127.0.0.1 ili localhost s brojem porta.</source>
        <translation>The request has no Host header (or more than 100 headers): send Host: 127.0.0.1 or localhost with the port number.</translation>
    </message>
    <message>
        <source>ta adresa ne pripada ovom računalu (ili mreža još nije spremna). Navedite adresu jednog od njegovih mrežnih sučelja (ip -brief address) ili 0.0.0.0 s --http.</source>
        <translation>that address does not belong to this computer (or the network is not up yet). Give the address of one of its network interfaces (ip -brief address) or 0.0.0.0 with --http.</translation>
    </message>
    <message>
        <source>ovo računalo ne podržava tu vrstu adrese (IPv6 je možda isključen). Navedite adresu IPv4 s --http, npr. 127.0.0.1:8080 ili 0.0.0.0:8080.</source>
        <translation>this computer does not support that kind of address (IPv6 may be switched off). Give an IPv4 address with --http, e.g. 127.0.0.1:8080 or 0.0.0.0:8080.</translation>
    </message>
    <message>
        <source>sustavu su ponestale utičnice ili memorija (previše otvorenih datoteka). Zatvorite programe koji ih drže i ponovno pokrenite irlpt.</source>
        <translation>the system has run out of sockets or memory (too many open files). Close programs that hold them and restart irlpt.</translation>
    </message>
    <message>
        <source>neočekivana greška mreže (%1). Provjerite adresu i port u --http.</source>
        <translation>unexpected network error (%1). Check the address and port in --http.</translation>
    </message>
    <message>
        <source> Program pokušava ponovno (razmak do %1 s) i javit će kad stranica radi.</source>
        <translation> The program keeps trying (at most %1 s apart) and will say when the page works.</translation>
    </message>
    <message>
        <source>HTTP: adresa %1 port %2 sada je otvorena; stranica radi.</source>
        <translation>HTTP: address %1 port %2 is open now; the page works.</translation>
    </message>
    <message>
        <source>Zahtjev ima i Content-Length i Transfer-Encoding (ili dva Content-Length): pošaljite samo jedno.</source>
        <translation>The request has both Content-Length and Transfer-Encoding (or two Content-Length): send only one.</translation>
    </message>
    <message>
        <source>Očekuje se ON, OFF ili TOGGLE, sama riječ ili JSON {&quot;state&quot;: &quot;ON&quot;} (&quot;OFF&quot;, &quot;TOGGLE&quot;).</source>
        <translation>Expected ON, OFF or TOGGLE, the word alone or JSON {&quot;state&quot;: &quot;ON&quot;} (&quot;OFF&quot;, &quot;TOGGLE&quot;).</translation>
    </message>
    <message>
        <source>Nema linije imena „%1”: ime je name= u kanali.ini, inače D0 do D7 (velikim D).</source>
        <translation>No line is named “%1”: a name is name= in kanali.ini, otherwise D0 to D7 (capital D).</translation>
    </message>
    <message>
        <source>Linija %1 nije impulsna (mode=pulse), pa nije gumb nego samo prekidač (/switch/).</source>
        <translation>Line %1 is not a pulse line (mode=pulse), so it is no button, only a switch (/switch/).</translation>
    </message>
    <message>
        <source>Gumb se čita s GET, a pritišće s POST na …/press.</source>
        <translation>A button is read with GET and pressed with POST to …/press.</translation>
    </message>
</context>
<context>
    <name>irlpt::Engine</name>
    <message>
        <source>kanali.ini zbog grešaka iz poruka iznad: sve linije zadržavaju dosadašnje postavke (ne zadane); popravite datoteku i ponovno pošaljite SIGHUP</source>
        <translation>kanali.ini, because of the mistakes in the messages above: every line keeps its previous settings (not the defaults); fix the file and send SIGHUP again</translation>
    </message>
    <message>
        <source>kanali.ini (bez promjena)</source>
        <translation>kanali.ini (unchanged)</translation>
    </message>
    <message>
        <source>kanali.ini (promijenjeno: %1)</source>
        <translation>kanali.ini (changed: %1)</translation>
    </message>
    <message>
        <source>(start= za %1 vrijedi od idućeg pokretanja)</source>
        <translation>(start= for %1 applies from the next start)</translation>
    </message>
    <message>
        <source>%1 (%2), kodovi su ostali kakvi su bili</source>
        <translation>%1 (%2), the codes stay as they were</translation>
    </message>
    <message>
        <source>%1 (bez promjena)</source>
        <translation>%1 (unchanged)</translation>
    </message>
    <message>
        <source>%1 (novi kodovi: %2)</source>
        <translation>%1 (new codes: %2)</translation>
    </message>
    <message>
        <source>(%1 naučeni u ovom pokretanju zadržavaju svoje kodove)</source>
        <translation>(%1, learned in this run, keep their codes)</translation>
    </message>
</context>
<context>
    <name>irlpt::Learner</name>
    <message>
        <source>Učenje koda za D%1 prekinuto: prijemnik nije poslao nijedan kod u %2 s. Kanal zadržava svoj kod; zatražite učenje ponovno i pritisnite tipku daljinskog upravljača.</source>
        <translation>Learning the code for D%1 stopped: the receiver sent no code in %2 s. The channel keeps its code; ask for the learn again and press a key of the remote control.</translation>
    </message>
    <message>
        <source>Učenje koda za D%1 prekinuto: zatraženo je učenje za D%2.</source>
        <translation>Learning the code for D%1 stopped: a learn for D%2 was asked for.</translation>
    </message>
    <message>
        <source>Kod za D%1 ne može se naučiti: prijemnik je zatvoren (nije se mogao otvoriti, ili lircd nije spojen). Popravite prijemnik ili pokrenite lircd (ili %2) pa zatražite učenje ponovno.</source>
        <translation>The code for D%1 cannot be learned: the receiver is closed (it could not be opened, or lircd is not connected). Fix the receiver or start lircd (or %2), then ask for the learn again.</translation>
    </message>
    <message>
        <source>Kod za D%1 ne može se naučiti: prijemnik glavnog prozora je zatvoren (otvoren je prozor za učenje kodova, ili se prijemnik nije mogao otvoriti). Zatvorite prozor za učenje (Povratak) ili popravite prijemnik pa zatražite učenje ponovno.</source>
        <translation>The code for D%1 cannot be learned: the main window&apos;s receiver is closed (the window for learning codes is open, or the receiver could not be opened). Close the learning window (Back) or fix the receiver, then ask for the learn again.</translation>
    </message>
    <message>
        <source>Učenje koda za D%1 prekinuto: prijemnik šalje bez prestanka (više od %2 znakova). Provjerite prijemnik i pokušajte ponovno.</source>
        <translation>Learning the code for D%1 stopped: the receiver sends without a stop (more than %2 characters). Check the receiver and try again.</translation>
    </message>
    <message>
        <source>Nema linije %1: linije su 0 do 7 (D0-D7).</source>
        <translation>There is no line %1: the lines are 0 to 7 (D0-D7).</translation>
    </message>
    <message>
        <source>Kod za D%1 ne može se sada učiti: čeka se kod za D%2. Prekinite to učenje (Odustani) ili pričekajte da završi.</source>
        <translation>The code for D%1 cannot be learned now: a code for D%2 is awaited. Cancel that learning (Cancel) or wait until it ends.</translation>
    </message>
    <message>
        <source>učenje preko MQTT-a</source>
        <translation>learning over MQTT</translation>
    </message>
    <message>
        <source>učenje s web stranice</source>
        <translation>learning from the web page</translation>
    </message>
    <message>
        <source>Kod za D%1 ne može se sada učiti: prijemnik već čeka kod za D%2 (%3). Prekinite to učenje (Odustani) ili pričekajte da završi.</source>
        <translation>The code for D%1 cannot be learned now: the receiver is already waiting for a code for D%2 (%3). Cancel that learning (Cancel) or wait until it ends.</translation>
    </message>
    <message>
        <source>Za D%1 se ne čeka kod: nema se što prekinuti.</source>
        <translation>No code is awaited for D%1: there is nothing to cancel.</translation>
    </message>
    <message>
        <source>Učenje koda za D%1 prekinuto; kanal zadržava svoj kod.</source>
        <translation>Learning the code for D%1 cancelled; the channel keeps its code.</translation>
    </message>
    <message>
        <source>Učenje koda za D%1 prekinuto: prijemnik je prestao primati (nestao je uređaj ili je lircd zaustavljen; vidi poruku prije ove). Kanal zadržava svoj kod; kad prijemnik ponovno radi, zatražite učenje ponovno.</source>
        <translation>Learning the code for D%1 stopped: the receiver stopped receiving (the device vanished or lircd was stopped; see the message before this one). The channel keeps its code; once the receiver works again, ask for learning again.</translation>
    </message>
</context>
<context>
    <name>irlpt::Lines</name>
    <message>
        <source>Linije %1 sada su u skupini blokade &quot;%2&quot; (kanali.ini), a bile su uključene zajedno: sve su isključene. Uključite onu koju trebate.</source>
        <translation>Lines %1 are now in the interlock group &quot;%2&quot; (kanali.ini) and were on together: all of them are switched off. Switch on the one you need.</translation>
    </message>
    <message>
        <source>Linije %1 u skupini blokade &quot;%2&quot; ne smiju biti uključene zajedno, a pri pokretanju bi bile (start= u kanali.ini ili stanje.dat): nijedna se ne uključuje. Ostavite start=on ili last samo jednoj od njih.</source>
        <translation>Lines %1 of the interlock group &quot;%2&quot; must not be on together, and would be at start-up (start= in kanali.ini, or stanje.dat): none of them is switched on. Leave start=on or last to one of them only.</translation>
    </message>
</context>
<context>
    <name>irlpt::remote::RemoteWindow</name>
    <message>
        <source>irlpt – virtualni daljinski upravljač</source>
        <translation>irlpt – virtual remote control</translation>
    </message>
    <message>
        <source>Svijetli dok se šalje kod</source>
        <translation>Lit while a code is sent</translation>
    </message>
    <message>
        <source>Uređaj: %1</source>
        <translation>Device: %1</translation>
    </message>
    <message>
        <source>Čitač: spojen</source>
        <translation>Reader: connected</translation>
    </message>
    <message>
        <source>Čitač: nije spojen (pritisci se gube)</source>
        <translation>Reader: not connected (presses are lost)</translation>
    </message>
</context>
</TS>

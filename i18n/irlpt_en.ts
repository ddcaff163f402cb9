<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="hr">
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
        <source>UREĐAJ[:N]</source>
        <translation>DEVICE[:N]</translation>
    </message>
    <message>
        <source>USB relejna pločica (CH340, 9600 baud) s N releja (1, 2,
4 ili 8; zadano 8) umjesto paralelnog porta</source>
        <translation>USB relay board (CH340, 9600 baud) with N relays (1, 2, 4 or 8; default 8) instead of the parallel port</translation>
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
Lozinka za MQTT nikad se ne piše u naredbeni redak: --mqtt-password-file ili
IRLPT_MQTT_PASSWORD.
</source>
        <translation>
The MQTT password is never written on the command line: --mqtt-password-file
or IRLPT_MQTT_PASSWORD.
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
</context>
<context>
    <name>Remote</name>
    <message>
        <source>nepoznata tipka: &quot;%1&quot;</source>
        <translation>unknown key: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Uporaba: irlpt-remote [--link PUTANJA] [--press TIPKA[,TIPKA...]]

Virtualni IR daljinski upravljač za irlpt. Otvara pseudoterminal i na
njemu glumi prijemnik: svaki pritisak tipke šalje njezin kod brzinom
2400 bauda (8N1), a držana tipka ponavlja kod svakih 110 ms.
Putanja uređaja ispisuje se kao jedan redak na standardni izlaz.

Opcije:
</source>
        <translation>Usage: irlpt-remote [--link PATH] [--press KEY[,KEY...]]

A virtual IR remote control for irlpt. It opens a pseudo-terminal and
plays a receiver on it: every key press sends its code at 2400 baud
(8N1), and a held key repeats the code every 110 ms.
The device&apos;s path is written as one line to standard output.

Options:
</translation>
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
</context>
</TS>

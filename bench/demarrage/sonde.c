/* Starts a program on an X server without a window manager and measures, from the start, the
 * time until its window of the given size (331 x 291 unless told) is mapped (its MapNotify)
 * and until it is painted (the pixel at (5, 5) of the window is aqua), the processor time all
 * its threads had until then, then its resident memory and its peak half a second later
 * (SONDE_MEMOIRE_MS=N: N ms later).
 * usage: sonde [-t WIDTHxHEIGHT] PROGRAM [FOLDER [ARGUMENT...]];
 * prints "<ms to map> <ms to paint> <resident kB> <peak kB> <CPU ms to paint>". */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dirent.h>
#include <poll.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double maintenant(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* VmRSS and VmHWM, -1 where unknown. */
static void residente(pid_t pid, long *kb, long *pic)
{
    char chemin[64], ligne[256];
    *kb = *pic = -1;
    snprintf(chemin, sizeof chemin, "/proc/%d/status", (int)pid);
    FILE *f = fopen(chemin, "r");
    if (!f)
        return;
    while (fgets(ligne, sizeof ligne, f)) {
        sscanf(ligne, "VmRSS: %ld", kb);
        sscanf(ligne, "VmHWM: %ld", pic);
    }
    fclose(f);
}

/* The time on a processor of all the program's threads so far, in ms (-1 where unknown): the
 * first number of each thread's schedstat, in ns. Unlike the time to paint, a machine busy
 * elsewhere hardly changes it. */
static double processeur(pid_t pid)
{
    char chemin[64];
    snprintf(chemin, sizeof chemin, "/proc/%d/task", (int)pid);
    DIR *taches = opendir(chemin);
    if (!taches)
        return -1;
    double ns = 0;
    const struct dirent *e;
    while ((e = readdir(taches))) {
        if (e->d_name[0] == '.')
            continue;
        char fichier[sizeof chemin + sizeof e->d_name + 16];
        snprintf(fichier, sizeof fichier, "%s/%s/schedstat", chemin, e->d_name);
        FILE *f = fopen(fichier, "r");
        unsigned long long n = 0;
        if (f && fscanf(f, "%llu", &n) == 1)
            ns += (double)n;
        if (f)
            fclose(f);
    }
    closedir(taches);
    return ns / 1e6;
}

static int largeur = 331, hauteur = 291;

static int peinte(Display *d, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width != largeur
        || a.height != hauteur)
        return 0;
    XImage *im = XGetImage(d, w, 5, 5, 1, 1, AllPlanes, ZPixmap);
    if (!im)
        return 0;
    unsigned long p = XGetPixel(im, 0, 0);
    XDestroyImage(im);
    return (p & 0xFFFFFF) == 0x00FFFF;
}

static int ignore(Display *d, XErrorEvent *e)
{
    (void)d;
    (void)e;
    return 0;
}

int main(int argc, char **argv)
{
    if (argc > 2 && strcmp(argv[1], "-t") == 0) {
        if (sscanf(argv[2], "%dx%d", &largeur, &hauteur) != 2)
            argc = 0;
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        fprintf(stderr, "usage: sonde [-t WIDTHxHEIGHT] PROGRAM [FOLDER [ARGUMENT...]]\n");
        return 2;
    }
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "no X server\n");
        return 2;
    }
    XSetErrorHandler(ignore);
    Window racine = DefaultRootWindow(d);
    XSelectInput(d, racine, SubstructureNotifyMask);
    XSync(d, False);

    const double debut = maintenant();
    pid_t pid = fork();
    if (pid == 0) {
        if (argc > 2 && chdir(argv[2]) != 0)
            _exit(127);
        /* The program, then the arguments after the folder. */
        char *seul[] = {argv[1], NULL};
        char **arguments = seul;
        if (argc > 3) {
            argv[2] = argv[1];
            arguments = argv + 2;
        }
        execv(argv[1], arguments);
        _exit(127);
    }
    Window fenetre = 0;
    double carte = -1, fin = -1, temps = -1;
    while (maintenant() - debut < 20000) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && !fenetre) {
                XWindowAttributes a;
                if (XGetWindowAttributes(d, e.xmap.window, &a) && a.width == largeur
                    && a.height == hauteur) {
                    fenetre = e.xmap.window;
                    carte = maintenant();
                }
            }
        }
        if (fenetre && peinte(d, fenetre)) {
            fin = maintenant();
            temps = processeur(pid);
            break;
        }
        // Wake on the next event (the map) at once, else look at the pixel again in 0.5 ms.
        struct pollfd f = {ConnectionNumber(d), POLLIN, 0};
        const struct timespec attente = {0, 500000};
        ppoll(&f, 1, &attente, NULL);
    }
    long kb = -1, pic = -1;
    if (fin >= 0) {
        const char *attente = getenv("SONDE_MEMOIRE_MS");
        long ms = attente ? atol(attente) : 500;
        if (ms < 0 || ms > 60000)
            ms = 500;
        const struct timespec duree = {ms / 1000, (ms % 1000) * 1000000};
        nanosleep(&duree, NULL);
        residente(pid, &kb, &pic);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    if (fin < 0) {
        fprintf(stderr, "the window was not painted\n");
        return 1;
    }
    printf("%.1f %.1f %ld %ld %.2f\n", carte - debut, fin - debut, kb, pic, temps);
    return 0;
}
